/*
 * Compares JSON answers with stored files, and rewrites a file when the environment asks for it by
 * name. An answer is split into tokens, laid out over lines and compared with the file's text; a
 * mismatch goes through line_diff into the failure message or the report of the rewrite. In the
 * other direction, pinned_answer reduces a file to compact JSON and array_items cuts an array into
 * its elements. The tokenizer does not validate, so the text is expected to be well-formed JSON.
 */
#include "support/answer_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace pralix::testing {
namespace {

constexpr std::size_t kContextLines = 2;

std::filesystem::path file_of(const std::filesystem::path& folder, std::string_view name) {
  return folder / (std::string(name) + ".json");
}

// Calls `token` with each string, number, literal or punctuation mark of `json`,
// skipping the spaces between them.
template <typename Token>
void each_token(std::string_view json, Token token) {
  for (size_t i = 0; i < json.size();) {
    const char c = json[i];
    size_t end = i + 1;
    // An escape moves on by two characters, so an escaped quote does not end the string. The min
    // below covers text that stops before the closing quote.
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

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nullopt, which keeps it apart from an empty one.
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string read_answer(std::string_view name) {
  const auto path = file_of(PRALIX_ANSWERS_DIR, name);
  const auto text = read_text(path);
  // Marks the test as failed without stopping it; the caller goes on with an empty string.
  if (!text) ADD_FAILURE() << "no answer file " << path;
  return text.value_or("");
}

// The compact JSON text laid out as the files are, with a final newline.
std::string laid_out(std::string_view json) {
  std::string out;
  std::string indent;
  std::string_view previous;
  each_token(json, [&](std::string_view t) {
    // Indentation grows at the first token after an opening bracket, not at the bracket, so an
    // empty pair leaves it alone. In {"a":[1],"b":{}} the 1 is indented by four spaces, its
    // closing bracket by two, and the braces of b share a line.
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

// A final newline ends the last line and does not start an empty one. The views point into the
// text, which has to outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Appends to the build tree's record of rewritten files in one write, so that the tests that
// run at once never interleave their reports.
void append_to_rewrite_record(std::string_view text) {
  const int fd = ::open(PRALIX_ANSWERS_LOG, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // Without the record the report is dropped here, and the test's result does not change.
  if (fd < 0) return;
  [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace

bool AnswerRewrite::names(std::string_view name) const {
  return std::any_of(named.begin(), named.end(), [&](const std::string& n) {
    // An entry that ends in a slash covers a whole folder: android/ matches android/samsung_phone,
    // while android alone matches just that exact name.
    return n == name || (n.ends_with('/') && name.starts_with(n));
  });
}

AnswerRewrite rewrite_from_environment() {
  AnswerRewrite rewrite;
  const char* asked = std::getenv("PRALIX_REWRITE_ANSWERS");
  rewrite.asked = asked != nullptr && std::string_view(asked) == "1";
  const char* named = std::getenv("PRALIX_ANSWERS_TO_REWRITE");
  std::string_view list = named != nullptr ? named : "";
  while (!list.empty()) {
    const size_t end = list.find_first_of(" ,");
    // Skips the empty piece between neighbouring separators, so a comma followed by a space does
    // not add an empty name.
    if (end != 0) rewrite.named.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return rewrite;
}

std::string line_diff(std::string_view before, std::string_view after) {
  const auto a = lines_of(before);
  const auto b = lines_of(after);
  // common[i][j]: how many lines a[i..] and b[j..] have in common, in order.
  std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1));
  // Filled from the end because an entry builds on those after it; the extra row and column of
  // zeros stand for a text that has run out.
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  struct Line {
    char mark;
    std::string_view text;
    size_t number;  // in `before`, from 1
  };
  std::vector<Line> lines;
  for (size_t i = 0, j = 0; i < a.size() || j < b.size();) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      // Braced values are evaluated from left to right, so a[i] is read before the increment, and
      // ++i then gives the line number counted from 1.
      lines.push_back({' ', a[i], ++i});
      ++j;
    } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
      // A tie favours the removal, so a changed line shows its old text above the new.
      lines.push_back({'-', a[i], ++i});
    } else {
      lines.push_back({'+', b[j++], i + 1});
    }
  }
  const auto near_a_change = [&](size_t at) {
    // With two lines of context on each side, changes that have up to four unchanged lines between
    // them share one heading; a fifth splits them.
    const size_t from = at >= kContextLines ? at - kContextLines : 0;
    const size_t to = std::min(lines.size(), at + kContextLines + 1);
    return std::any_of(lines.begin() + from, lines.begin() + to,
                       [](const Line& l) { return l.mark != ' '; });
  };
  std::string out;
  bool in_hunk = false;
  for (size_t at = 0; at < lines.size(); ++at) {
    if (!near_a_change(at)) {
      in_hunk = false;
      continue;
    }
    if (!in_hunk) out += "@@ line " + std::to_string(lines[at].number) + "\n";
    in_hunk = true;
    out += lines[at].mark;
    out += lines[at].text;
    out += '\n';
  }
  return out;
}

::testing::AssertionResult compare_with_answer_file(const std::filesystem::path& folder,
                                                    std::string_view name, std::string_view answer,
                                                    const AnswerRewrite& rewrite,
                                                    std::ostream& log) {
  const auto path = file_of(folder, name);
  const auto file = read_text(path);
  const std::string wanted = laid_out(answer);
  // The match is byte for byte, layout included, and a missing file equals no answer.
  if (file == wanted) return ::testing::AssertionSuccess();
  const std::string diff = line_diff(file.value_or(""), wanted);
  const std::string what = "answer file " + std::string(name) + (file ? "" : " (new)");
  // Both conditions are needed: a rewrite that is asked for without naming this answer leaves the
  // file alone and fails the test.
  if (rewrite.asked && rewrite.names(name)) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << wanted;
    log << what << " rewritten:\n" << diff;
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure();
  failure << (file ? what + " differs from the answer" : "no " + what + " at " + path.string())
          << " (- the file, + the answer):\n"
          << diff;
  if (rewrite.asked) {
    failure << "not rewritten: PRALIX_ANSWERS_TO_REWRITE does not name " << name;
  } else {
    failure << "a deliberate change is written by PRALIX_REWRITE_ANSWERS=1 "
            << "PRALIX_ANSWERS_TO_REWRITE=" << name;
  }
  return failure;
}

::testing::AssertionResult matches_answer_file(const char*, const char*, std::string_view name,
                                               std::string_view answer) {
  std::ostringstream rewritten;
  auto result = compare_with_answer_file(PRALIX_ANSWERS_DIR, name, answer,
                                         rewrite_from_environment(), rewritten);
  // The stream holds text just when a file was rewritten, so ordinary passes and failures leave no
  // record.
  if (!rewritten.str().empty()) {
    std::cerr << rewritten.str();
    append_to_rewrite_record(rewritten.str());
  }
  return result;
}

std::string pinned_answer(std::string_view name) {
  std::string out;
  // The string from read_answer lives until this statement ends, so the token views stay valid
  // while they are copied.
  each_token(read_answer(name), [&](std::string_view t) { out += t; });
  return out;
}

std::vector<std::string> array_items(std::string_view json) {
  std::vector<std::string> items;
  int depth = 0;
  each_token(json, [&](std::string_view t) {
    // Closing brackets lower the depth before the checks and opening ones raise it after them, so
    // the outer pair is seen at depth 0 and left out. For [{"a":1},[2,3],4] this gives three
    // items, because the comma in [2,3] is met at depth 2.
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
