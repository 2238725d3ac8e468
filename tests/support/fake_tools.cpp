/*
 * Makes command line tools whose behaviour a test scripts. Calls such as answer, hang and flood
 * end in add, which stores a Case and rewrites that tool's whole shell script under bin; texts to
 * print are kept in files that the script hands to cat. A script logs its arguments and process
 * number first, then takes the first case that fits. runs and pids read those logs back.
 */
#include "support/fake_tools.h"

#include <fstream>
#include <sstream>

namespace pralix::testing {
namespace {

// A word in single quotes for the shell.
std::string shell_word(std::string_view word) {
  std::string out = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

FakeTools::FakeTools() : bin_(dir_.path() / "bin"), path_("PATH", bin_.string()) {
  std::filesystem::create_directories(bin_);
}

FakeTools& FakeTools::answer(const std::string& tool, std::vector<std::string> args,
                             std::string_view out, int exit_code) {
  return add(tool, {std::move(args), output_file(out), exit_code});
}

FakeTools& FakeTools::silent(const std::string& tool, std::vector<std::string> args,
                             int exit_code) {
  return answer(tool, std::move(args), "", exit_code);
}

FakeTools& FakeTools::hang(const std::string& tool, std::vector<std::string> args) {
  return add(tool, {std::move(args), std::nullopt, 0});
}

FakeTools& FakeTools::flood(const std::string& tool, std::vector<std::string> args,
                            std::uint64_t bytes) {
  return add(tool, {.args = std::move(args), .flood_bytes = bytes});
}

FakeTools& FakeTools::leave_child(const std::string& tool, std::vector<std::string> args,
                                  std::string_view out) {
  return add(tool, {.args = std::move(args), .out = output_file(out), .leaves_child = true});
}

FakeTools& FakeTools::per_argument(const std::string& tool, std::vector<std::string> leading,
                                   const std::map<std::string, std::string>& answers,
                                   std::optional<std::string_view> otherwise,
                                   std::string_view separator) {
  PerArgument each{.separator = output_file(separator)};
  if (otherwise) each.otherwise = output_file(*otherwise);
  for (const auto& [argument, text] : answers) {
    each.answers.emplace_back(argument, output_file(text));
  }
  return add(tool, {.args = std::move(leading), .per_argument = std::move(each)});
}

std::filesystem::path FakeTools::output_file(std::string_view content) {
  // One counter serves all tools, so no text overwrites another.
  return dir_.write("out/" + std::to_string(outputs_++), content);
}

FakeTools& FakeTools::add(const std::string& tool, Case c) {
  // Cases keep their order and each one ends the run, so with duplicate arguments the earlier case
  // wins; a per-argument case also takes longer lists and can hide later ones.
  cases_[tool].push_back(std::move(c));
  write_script(tool);
  return *this;
}

void FakeTools::write_script(const std::string& tool) const {
  std::ostringstream body;
  // `printf` and `[` are built into the shell; `cat`, `head` and `sleep` are named by path.
  const std::string pids = shell_word((dir_.path() / "pids").string());
  body << "printf '%s\\n' " << shell_word(tool) << "\" $*\" >> "
       << shell_word((dir_.path() / "runs").string()) << "\n";
  body << "printf '%s\\n' $$ >> " << pids << "\n";
  for (const Case& c : cases_.at(tool)) {
    body << "if [ \"$#\" " << (c.per_argument ? "-ge " : "-eq ") << c.args.size() << " ]";
    for (size_t i = 0; i < c.args.size(); ++i) {
      // Braces are needed from the tenth argument on, as the shell reads $10 as $1 followed by 0.
      body << " && [ \"${" << i + 1 << "}\" = " << shell_word(c.args[i]) << " ]";
    }
    body << "; then ";
    if (const auto& each = c.per_argument) {
      // After the leading words are shifted off, each argument picks a file. One with neither an
      // answer nor a fallback is skipped without a separator: with answers for a and c, the
      // arguments a b c print a's text, the separator and c's text.
      body << "shift " << c.args.size() << "; first=1; for a in \"$@\"; do case \"$a\" in ";
      for (const auto& [argument, out] : each->answers) {
        body << shell_word(argument) << ") out=" << shell_word(out.string()) << ";; ";
      }
      body << "*) out=" << (each->otherwise ? shell_word(each->otherwise->string()) : "")
           << ";; esac; [ -n \"$out\" ] || continue; [ \"$first\" = 1 ] || /bin/cat "
           << shell_word(each->separator.string())
           << "; first=0; /bin/cat \"$out\"; done; exit 0; fi\n";
    } else if (c.flood_bytes) {
      body << "/usr/bin/head -c " << *c.flood_bytes << " /dev/zero; exit 0; fi\n";
    } else if (c.out && c.leaves_child) {
      // The sleeping child inherits the script's output and holds it open after the script has
      // exited; its process number is logged as well.
      body << "/bin/cat " << shell_word(c.out->string())
           << "; /bin/sleep 3600 & printf '%s\\n' $! >> " << pids << "; exit 0; fi\n";
    } else if (c.out) {
      body << "/bin/cat " << shell_word(c.out->string()) << "; exit " << c.exit_code << "; fi\n";
    } else {
      // exec keeps the process number, so the one logged above is the sleeper's own.
      body << "exec /bin/sleep 3600; fi\n";
    }
  }
  // Arguments that fit no case fail without output.
  body << "exit 1";
  dir_.write_script("bin/" + tool, body.str());
}

std::vector<pid_t> FakeTools::pids() const {
  std::vector<pid_t> pids;
  std::ifstream log(dir_.path() / "pids");
  for (pid_t pid; log >> pid;) pids.push_back(pid);
  return pids;
}

std::vector<std::string> FakeTools::runs() const {
  std::vector<std::string> runs;
  std::ifstream log(dir_.path() / "runs");
  for (std::string line; std::getline(log, line);) {
    // A run without arguments is logged with a trailing blank.
    if (line.ends_with(' ')) line.pop_back();
    runs.push_back(line);
  }
  return runs;
}

}  // namespace pralix::testing
