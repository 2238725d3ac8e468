#include "support/answer_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pralix::testing {
namespace {

std::filesystem::path file_of(std::string_view name) {
  return std::filesystem::path(PRALIX_ANSWERS_DIR) / (std::string(name) + ".json");
}

bool rewriting() {
  const char* value = std::getenv("PRALIX_REWRITE_ANSWERS");
  return value != nullptr && std::string_view(value) == "1";
}

// Calls `token` with each string, number, literal or punctuation mark of `json`,
// skipping the spaces between them.
template <typename Token>
void each_token(std::string_view json, Token token) {
  for (size_t i = 0; i < json.size();) {
    const char c = json[i];
    size_t end = i + 1;
    if (c == '"') {
      while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, json.size());
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
      continue;
    } else if (std::string_view("{}[],:").find(c) == std::string_view::npos) {
      while (end < json.size() &&
             std::string_view("{}[],: \n\t\r").find(json[end]) == std::string_view::npos) {
        ++end;
      }
    }
    token(json.substr(i, end - i));
    i = end;
  }
}

std::string read_answer(std::string_view name) {
  const auto path = file_of(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no answer file " << path << " (PRALIX_REWRITE_ANSWERS=1 writes it)";
    return "";
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compact JSON text laid out as the files are, with a final newline.
std::string laid_out(std::string_view json) {
  std::string out;
  std::string indent;
  std::string_view previous;
  each_token(json, [&](std::string_view t) {
    const bool opens_before = previous == "{" || previous == "[";
    const bool closes = t == "}" || t == "]";
    if (opens_before && closes) {
      out += t;  // an empty object or array stays on its line
    } else {
      if (opens_before) out += "\n" + (indent += "  ");
      if (closes) {
        indent.resize(indent.size() >= 2 ? indent.size() - 2 : 0);
        out += "\n" + indent;
      }
      out += t;
      if (t == ",") out += "\n" + indent;
      if (t == ":") out += " ";
    }
    previous = t;
  });
  return out + "\n";
}

// The file's text, or, when asked to rewrite, the laid-out answer after writing it to the file.
std::string answer_file(std::string_view name, std::string_view answer) {
  if (!rewriting()) return read_answer(name);
  const auto path = file_of(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << laid_out(answer);
  return laid_out(answer);
}

}  // namespace

::testing::AssertionResult matches_answer_file(const char*, const char*, std::string_view name,
                                               std::string_view answer) {
  const std::string file = "answer file " + std::string(name);
  return ::testing::internal::CmpHelperEQ(file.c_str(), "the answer", answer_file(name, answer),
                                          laid_out(answer));
}

std::string pinned_answer(std::string_view name) {
  std::string out;
  each_token(read_answer(name), [&](std::string_view t) { out += t; });
  return out;
}

std::vector<std::string> array_items(std::string_view json) {
  std::vector<std::string> items;
  int depth = 0;
  each_token(json, [&](std::string_view t) {
    if (t == "}" || t == "]") --depth;
    if (depth == 1 && t == ",") {
      items.emplace_back();
    } else if (depth >= 1) {
      if (items.empty()) items.emplace_back();
      items.back() += t;
    }
    if (t == "{" || t == "[") ++depth;
  });
  return items;
}

}  // namespace pralix::testing
