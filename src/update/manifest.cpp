/*
 * Turns the update server's JSON text into a ReleaseManifest that later steps can use without
 * checking its fields again. parse_manifest reads the fields one after another through text_field,
 * keeps the first error, and builds the result only when there was none; the rules for the version
 * and the address are then applied to the built value. The downloader uses is_https_address as
 * well, for its first address and for redirects.
 */
#include "update/manifest.h"

#include <algorithm>

#include "update/semver.h"

namespace pralix {
namespace {

UpdateError invalid(std::string_view why) {
  return UpdateError{"the update manifest is not valid: " + std::string(why)};
}

// The text of a field; `required` fields must be present and non-empty, optional ones may be
// absent or null.
Outcome<std::optional<std::string>> text_field(const nlohmann::json& manifest, const char* name,
                                               bool required) {
  const auto it = manifest.find(name);
  if (it == manifest.end() || it->is_null()) {
    if (required) return invalid(std::string("no \"") + name + "\"");
    return std::optional<std::string>();
  }
  if (!it->is_string() || (required && it->get_ref<const std::string&>().empty())) {
    return invalid(std::string("\"") + name + "\" is not a text");
  }
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace

bool is_https_address(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  return address.size() > kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), address.begin(),
                    [](char s, char a) { return s == (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a); });
}

Outcome<ReleaseManifest> parse_manifest(std::string_view text) {
  nlohmann::json raw = nlohmann::json::parse(text, nullptr, false);
  if (raw.is_discarded()) return invalid("not JSON");
  if (!raw.is_object()) return invalid("not a JSON object");

  std::optional<UpdateError> error;
  // After a failure the later calls return at once, so the earliest bad field is the one reported,
  // and the required values are dereferenced only when all were found.
  auto take = [&](const char* name, bool required) {
    if (error) return std::optional<std::string>();
    auto value = text_field(raw, name, required);
    if (!value) error = value.error();
    return error ? std::optional<std::string>() : std::move(*value);
  };
  auto version = take("version", true);
  auto notes = take("notes", false);
  auto date = take("date", false);
  auto url = take("url", true);
  auto signature = take("signature", true);
  if (error) return *error;

  ReleaseManifest m{std::move(*version), std::move(notes), std::move(date), std::move(*url),
                    std::move(*signature)};
  if (!parse_semver(m.version)) return invalid("\"version\" is not a semantic version");
  if (!is_https_address(m.url)) return invalid("the archive's address is not HTTPS");
  // Moved last, because text_field reads from `raw`; the strings taken from it are copies.
  m.raw = std::move(raw);
  return m;
}

}  // namespace pralix
