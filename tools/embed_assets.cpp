// Build tool: compresses every file of a folder with Brotli into a C++ source file that defines
// an AssetTable over them, and optionally decodes one PNG of the folder into a raw RGBA window
// icon.
//
//   embed_assets DIR OUT.cpp --table NAMESPACE::function [--icon /key.png --icon-function NAME]

#include <brotli/encode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct QualifiedName {
  std::string space, name;
};

QualifiedName split_name(const std::string& qualified) {
  const size_t at = qualified.rfind("::");
  if (at == std::string::npos) throw std::runtime_error("name without namespace: " + qualified);
  return {qualified.substr(0, at), qualified.substr(at + 2)};
}

std::vector<unsigned char> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> compress(const std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), bytes.data(), &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

// A string literal of the bytes, in lines of 64 bytes, every byte a three-digit octal escape
// unless it is a plain printable character.
void write_literal(std::ostream& out, const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) out << "\"\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 64 == 0) out << (i ? "\"\n    \"" : "\n    \"");
    const unsigned char c = bytes[i];
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << char(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out << escaped;
    }
  }
  if (!bytes.empty()) out << '"';
}

std::vector<unsigned char> icon_rgba(const fs::path& png) {
  GError* error = nullptr;
  GdkPixbuf* loaded = gdk_pixbuf_new_from_file(png.c_str(), &error);
  if (!loaded) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot decode the icon " + png.string() + ": " + message);
  }
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
  g_object_unref(loaded);
  const int width = gdk_pixbuf_get_width(rgba), height = gdk_pixbuf_get_height(rgba);
  if (width != 32 || height != 32 || gdk_pixbuf_get_bits_per_sample(rgba) != 8) {
    g_object_unref(rgba);
    throw std::runtime_error("the icon is not a 32 x 32 image of 8-bit samples");
  }
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::vector<unsigned char> out;
  for (int row = 0; row < height; ++row) {
    out.insert(out.end(), pixels + row * stride, pixels + row * stride + width * 4);
  }
  g_object_unref(rgba);
  return out;
}

struct Options {
  fs::path dir, out;
  std::string table, icon_key, icon_function;
};

Options parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--table") {
      o.table = value();
    } else if (arg == "--icon") {
      o.icon_key = value();
    } else if (arg == "--icon-function") {
      o.icon_function = value();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2 || o.table.empty() || o.icon_key.empty() != o.icon_function.empty()) {
    throw std::runtime_error(
        "usage: embed_assets DIR OUT.cpp --table NS::fn [--icon /key.png --icon-function NS::fn]");
  }
  o.dir = positional[0];
  o.out = positional[1];
  return o;
}

void generate(const Options& o) {
  std::vector<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(o.dir)) {
    if (entry.is_regular_file()) {
      keys.push_back("/" + fs::relative(entry.path(), o.dir).generic_string());
    }
  }
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    if (key.find_first_of("\"\\?") != std::string::npos ||
        std::any_of(key.begin(), key.end(), [](unsigned char c) { return c < 0x20; })) {
      throw std::runtime_error("a file name that the table cannot hold: " + key);
    }
  }
  if (std::find(keys.begin(), keys.end(), "/index.html") == keys.end()) {
    throw std::runtime_error(o.dir.string() + " has no index.html");
  }

  std::ostringstream out;
  out << "// Generated by embed_assets from the front end's build; do not edit.\n"
         "#include <cstdint>\n#include <span>\n\n#include \"lib/app_context.h\"\n"
         "#include \"lib/assets.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    out << "// " << keys[i] << "\nconst char kAsset" << i << "[] =";
    write_literal(out, compress(read_file(o.dir / keys[i].substr(1))));
    out << ";\n\n";
  }
  out << "std::span<const std::uint8_t> bytes(const char* data, size_t size) {\n"
         "  return {reinterpret_cast<const std::uint8_t*>(data), size - 1};\n}\n\n";
  if (!o.icon_key.empty()) {
    out << "const char kIcon[] =";
    write_literal(out, icon_rgba(o.dir / o.icon_key.substr(1)));
    out << ";\n\n";
  }
  out << "}  // namespace\n\n";

  const QualifiedName table = split_name(o.table);
  out << "namespace " << table.space << " {\n\nconst AssetTable& " << table.name << "() {\n"
      << "  static const AssetEntry entries[] = {\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    out << "      {\"" << keys[i] << "\", bytes(kAsset" << i << ", sizeof kAsset" << i << ")},\n";
  }
  out << "  };\n  static const AssetTable table(entries);\n  return table;\n}\n\n}  // namespace "
      << table.space << "\n";
  if (!o.icon_function.empty()) {
    const QualifiedName icon = split_name(o.icon_function);
    out << "\nnamespace " << icon.space << " {\n\nWindowIcon " << icon.name
        << "() { return {32, 32, bytes(kIcon, sizeof kIcon)}; }\n\n}  // namespace " << icon.space
        << "\n";
  }

  // Written only when changed, so an unchanged front end does not rebuild its users.
  const std::string text = out.str();
  if (fs::exists(o.out)) {
    const auto old = read_file(o.out);
    if (std::string(old.begin(), old.end()) == text) return;
  }
  std::ofstream(o.out, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    generate(parse(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "embed_assets: " << e.what() << "\n";
    return 1;
  }
}
