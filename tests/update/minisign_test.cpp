/*
 * Checks signature verification against signatures made by the minisign tool with keys created for
 * the test. The fixture makes two key pairs and a data file, and the tests sign that file, alter
 * one part of the result and expect a matching error. A signature is four lines: a comment, the
 * signature bytes in base64, the trusted comment and a global signature over the second and third.
 * `verify_minisign` answers with an error or with nothing, so an empty optional means success.
 */
#include "update/minisign.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/minisign_tool.h"

namespace pralix {
namespace {

using testing::MinisignForm;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// "a\nb\n" gives two lines, with no empty one after the last line end. Without a final line end
// `end` is npos, and `substr` cuts the oversized count to what is left.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Undoes `lines_of` for text that ends with a line end; other text gains one.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The signature with its second line's decoded bytes changed by `edit`.
std::string with_signature_bytes(const std::string& signature,
                                 const std::function<void(std::string&)>& edit) {
  // The text needs at least two lines. The decoded bytes are two of algorithm, eight of key id and
  // 64 of signature, which is where the positions used by the tests come from.
  auto lines = lines_of(signature);
  gsize size = 0;
  guchar* raw = g_base64_decode(lines[1].c_str(), &size);
  std::string bytes(reinterpret_cast<char*>(raw), size);
  g_free(raw);
  edit(bytes);
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  lines[1] = encoded;
  g_free(encoded);
  return joined(lines);
}

class Minisign : public ::testing::Test {
 protected:
  Minisign()
      : keys_(testing::make_minisign_keys(dir_, "release")),
        other_(testing::make_minisign_keys(dir_, "other")),
        data_file_(dir_.write("archive", std::string(100000, 'p') + "end").string()),
        data_(testing::read_file(data_file_)) {
    // Googletest's fatal assertions cannot be used in a constructor, so a failure is recorded and
    // `key_` is left at its default.
    const auto key = parse_updater_public_key(keys_.setting);
    EXPECT_TRUE(key);
    if (key) key_ = *key;
  }

  std::string sign(const testing::MinisignKeys& keys, MinisignForm form) {
    return testing::minisign_sign(keys, data_file_, "pralix 0.4.0", form);
  }

  // Members are built in the order they are declared: the folder has to exist before the keys and
  // the data file are written, and the file before `data_` is read from it. The folder is also
  // destroyed last.
  testing::TempDir dir_;
  testing::MinisignKeys keys_, other_;
  std::string data_file_, data_;
  MinisignPublicKey key_;
};

TEST_F(Minisign, AcceptsBothFormsMadeByTheTool) {
  for (const MinisignForm form : {MinisignForm::Prehashed, MinisignForm::Legacy}) {
    const std::string signature = sign(keys_, form);
    EXPECT_EQ(verify_minisign(key_, signature, bytes_of(data_)), std::nullopt)
        << (form == MinisignForm::Legacy ? "legacy" : "prehashed");
  }
}

TEST_F(Minisign, RefusesWhatTheKeyDidNotSign) {
  const std::string prehashed = sign(keys_, MinisignForm::Prehashed);
  const std::string legacy = sign(keys_, MinisignForm::Legacy);
  const std::string by_other = sign(other_, MinisignForm::Prehashed);
  auto tampered_comment = lines_of(prehashed);
  tampered_comment[2] = "trusted comment: pralix 9.9.9";
  auto borrowed_global = lines_of(prehashed);
  // Both signatures come from the same key, but the global one covers the signature bytes beside
  // it, so it does not fit another signature.
  borrowed_global[3] = lines_of(legacy)[3];
  auto three_lines = lines_of(prehashed);
  three_lines.pop_back();
  // The table holds pointers to the data, so this string needs a name and must outlive the loop.
  const std::string other_data = data_ + "!";

  // Byte 20 lies within the signature itself, past the ten bytes of algorithm and key id, so the
  // key is still recognised and the mismatch is what gets reported. Byte 1 selects the form: 'D'
  // says a hash of the data was signed, which is untrue for a legacy signature made over the data
  // itself.
  const struct {
    const char* label;
    std::string signature;
    const std::string* data;
    const char* why;
  } cases[] = {
      {"other data, prehashed", prehashed, &other_data, "does not match the download"},
      {"other data, legacy", legacy, &other_data, "does not match the download"},
      {"another key", by_other, &data_, "another key"},
      {"tampered trusted comment", joined(tampered_comment), &data_, "trusted comment"},
      {"global signature of another signature", joined(borrowed_global), &data_, "trusted comment"},
      {"altered signature bytes",
       with_signature_bytes(prehashed, [](std::string& b) { b[20] ^= 1; }), &data_,
       "does not match the download"},
      {"legacy bytes sent as prehashed",
       with_signature_bytes(legacy, [](std::string& b) { b[1] = 'D'; }), &data_,
       "does not match the download"},
      {"unknown algorithm", with_signature_bytes(prehashed, [](std::string& b) { b[1] = 'x'; }),
       &data_, "unknown algorithm"},
      {"short signature bytes",
       with_signature_bytes(prehashed, [](std::string& b) { b.resize(40); }), &data_,
       "not a minisign signature"},
      {"three lines", joined(three_lines), &data_, "not a minisign signature"},
      {"no comment lines", "RUQ\nabc\ndef\nghi\n", &data_, "not a minisign signature"},
      {"empty", "", &data_, "not a minisign signature"},
  };
  for (const auto& c : cases) {
    const auto error = verify_minisign(key_, c.signature, bytes_of(*c.data));
    // An accepted signature ends the test here, before the empty error would be read.
    ASSERT_TRUE(error) << c.label;
    EXPECT_NE(error->text.find(c.why), std::string::npos) << c.label << ": " << error->text;
  }
}

TEST_F(Minisign, ReadsPublicKeysInBothForms) {
  // The tool's key file has a comment line and a key line; the bare form further down uses only
  // the second.
  const auto from_file = parse_minisign_public_key(keys_.public_text);
  ASSERT_TRUE(from_file);
  EXPECT_EQ(from_file->key, key_.key);
  EXPECT_EQ(from_file->key_id, key_.key_id);
  // The key line alone, with Windows line ends, is the same key.
  const auto bare = parse_minisign_public_key(lines_of(keys_.public_text)[1] + "\r\n");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->key, key_.key);

  // The key the program is built with is a minisign key.
  EXPECT_TRUE(parse_updater_public_key(PRALIX_UPDATER_PUBLIC_KEY));

  // The second text is not base64 at all, while the last two decode without trouble and still hold
  // no key.
  for (const char* bad : {"", "not base64!", "aGVsbG8=" /* "hello" */,
                          "dW50cnVzdGVkIGNvbW1lbnQ6IHgK" /* a comment alone */}) {
    EXPECT_FALSE(parse_updater_public_key(bad)) << bad;
  }
}

}  // namespace
}  // namespace pralix
