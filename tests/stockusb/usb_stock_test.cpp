#include "stockusb/usb_stock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_volumes.h"
#include "support/file_size_limit.h"
#include "support/immutable_folder.h"
#include "support/recording_reply.h"
#include "util/unique_fd.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The UTF-8 byte-order mark, which the expected contents of a written file begin with.
const std::string kBom = "\xEF\xBB\xBF";
// A program path on the volume itself, which makes that stick eligible without any mark on it.
const std::string kFromStick = "/Volumes/Stick/Pralix.app/Contents/MacOS/Pralix";
// A program path outside /Volumes, so a stick is taken only when something on it marks it.
const std::string kInstalled = "/Applications/Pralix.app/Contents/MacOS/Pralix";
// Free space of a stick with room for the file.
constexpr std::uint64_t kRoom = 1'000'000'000;

// Lists hidden names too, so a probe, lock or half-written file left behind makes a comparison
// fail. Sorted because the order of a directory listing is unspecified.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LocateStockCsv, TakesTheProgramsOwnVolumeOrOneMarkedForPralix) {
  struct Case {
    const char* name;
    std::optional<std::string> executable;
    // Fills the volumes made afresh for the case, so no mark carries over from an earlier one.
    std::function<void(testing::FakeVolumes&)> plug;
    std::optional<std::string> path;
  };
  const auto plain_stick = [](testing::FakeVolumes& v) {
    testing::write_file(v.add("Stick", kRoom) / "notes.txt", "x");
  };
  const Case cases[] = {
      {"run from the stick", kFromStick, plain_stick, "/Volumes/Stick/Pralix-kiem-kho.csv"},
      {"installed, a stick without a mark", kInstalled, plain_stick, std::nullopt},
      {"no program path", std::nullopt, plain_stick, std::nullopt},
      {"a stick holding the file", kInstalled,
       [](testing::FakeVolumes& v) {
         testing::write_file(v.add("Shop", kRoom) / "Pralix-kiem-kho.csv", "H\r\n");
       },
       "/Volumes/Shop/Pralix-kiem-kho.csv"},
      {"a folder named in capitals", kInstalled,
       [](testing::FakeVolumes& v) {
         // The mark is matched without regard to case and may have more text after it. The answer
         // names the inventory file even though it does not exist yet.
         fs::create_directory(v.add("Shop", kRoom) / "PRALIX backup");
       },
       "/Volumes/Shop/Pralix-kiem-kho.csv"},
      {"a program path that climbs out of /Volumes", "/Volumes/../Users/pralix/Pralix", plain_stick,
       std::nullopt},
      {"no /Volumes at all", kInstalled, [](testing::FakeVolumes& v) { fs::remove(v.root()); },
       std::nullopt},
      // A full stick may still take the empty probe, but never a row.
      {"a full stick run from", kFromStick, [](testing::FakeVolumes& v) { v.add("Stick", 0); },
       std::nullopt},
      {"a full stick holding the file, then one with room", kInstalled,
       [](testing::FakeVolumes& v) {
         // Both volumes carry the mark, so only the room decides: 0 bytes free rules out the
         // first, and a single free byte is enough for the second.
         testing::write_file(v.add("Full", 0) / "Pralix-kiem-kho.csv", "H\r\n");
         testing::write_file(v.add("Shop", 1) / "Pralix-kiem-kho.csv", "H\r\n");
       },
       "/Volumes/Shop/Pralix-kiem-kho.csv"},
      // The room of a volume that the system does not list is that of its folder's file system.
      {"a stick the system does not list", kFromStick,
       [](testing::FakeVolumes& v) { fs::create_directory(v.folder("Stick")); },
       "/Volumes/Stick/Pralix-kiem-kho.csv"},
  };
  for (const Case& c : cases) {
    testing::FakeVolumes volumes;
    c.plug(volumes);
    EXPECT_EQ(locate_stock_csv(volumes.env(c.executable)), c.path) << c.name;
    // One case removes the root itself, and iterating over a missing folder would throw.
    if (fs::exists(volumes.root())) {
      for (const auto& volume : fs::directory_iterator(volumes.root())) {
        // The write probe must be gone from every volume, including those that were passed over.
        EXPECT_FALSE(fs::exists(volume.path() / ".pralix-write-test")) << c.name;
      }
    }
  }
}

TEST(LocateStockCsv, PassesOverVolumesThatCannotBeWritten) {
  testing::FakeVolumes volumes;
  const fs::path locked = volumes.add("Locked", kRoom);
  testing::write_file(locked / "Pralix-kiem-kho.csv", "H\r\n");
  // Holds the folder unwritable until the test ends, so the second lookup below still meets the
  // locked volume.
  const testing::ImmutableFolder read_only(locked);
  ASSERT_EQ(read_only.error(), "") << "cannot set up a read-only volume";
  EXPECT_EQ(locate_stock_csv(volumes.env(kInstalled)), std::nullopt);

  // The locked volume is still mounted and still holds the file, so finding this one shows that
  // the search goes on after a volume it cannot write to.
  fs::create_directory(volumes.add("Second", kRoom) / "pralix.app");
  EXPECT_EQ(locate_stock_csv(volumes.env(kInstalled)), "/Volumes/Second/Pralix-kiem-kho.csv");
}

// The user's entries named like the probe stay as they are, through both commands; the probe
// takes the second name, and only when both names are taken is the stick passed over.
TEST(LocateStockCsv, TheProbeLeavesTheUsersEntriesOfItsNameAlone) {
  // The fallback name carries the process id. The test can predict it because the commands run in
  // this same process.
  const std::string second = ".pralix-write-test-" + std::to_string(getpid());
  struct Case {
    const char* name;
    std::function<void(const fs::path& stick, const fs::path& elsewhere)> make;
    std::vector<std::string> entries;  // besides the inventory file, when it is written
    bool found;
  };
  const auto users_file = [](const fs::path& stick, const fs::path&) {
    testing::write_file(stick / ".pralix-write-test", "the user's own");
  };
  const Case cases[] = {
      {"a file", users_file, {".pralix-write-test"}, true},
      {"a link to a file elsewhere",
       [](const fs::path& stick, const fs::path& elsewhere) {
         // A probe that opened its name through the link would write to or empty the file it
         // points at, which is why that file's text is checked at the end.
         fs::create_symlink(elsewhere, stick / ".pralix-write-test");
       },
       {".pralix-write-test"},
       true},
      {"a folder",
       [](const fs::path& stick, const fs::path&) {
         fs::create_directory(stick / ".pralix-write-test");
       },
       {".pralix-write-test"},
       true},
      {"both names",
       [&](const fs::path& stick, const fs::path& elsewhere) {
         // Takes the first name as well, which leaves the probe no name to try.
         users_file(stick, elsewhere);
         testing::write_file(stick / second, "also the user's");
       },
       {".pralix-write-test", second},
       false},
  };
  for (const Case& c : cases) {
    testing::FakeVolumes volumes;
    const fs::path stick = volumes.add("Stick", kRoom);
    // Beside the volumes' root rather than under it, so it is no part of a stick.
    const fs::path elsewhere = volumes.root().parent_path() / "precious.txt";
    testing::write_file(elsewhere, "keep me");
    c.make(stick, elsewhere);
    // Describes each of the user's entries in a comparable form. The link test comes first because
    // the folder test and the reading both follow links, and would describe the target instead.
    const auto contents = [&] {
      std::map<std::string, std::string> out;
      for (const auto& name : c.entries) {
        const fs::path entry = stick / name;
        out[name] = fs::is_symlink(entry)     ? "link to " + fs::read_symlink(entry).string()
                    : fs::is_directory(entry) ? "folder"
                                              : testing::read_file(entry);
      }
      return out;
    };
    const auto before = contents();

    auto state = std::make_shared<AppState>();
    state->inspect = volumes.env(kFromStick);
    const CommandTable table = build_command_table(state);
    // The answers are compared as JSON text, so a found path needs its quotes and a missing one is
    // a bare null.
    const std::string path = c.found ? "\"/Volumes/Stick/Pralix-kiem-kho.csv\"" : "null";
    // This lookup probes the stick once and the add below goes through it again, so the entries
    // have to survive both.
    EXPECT_EQ(testing::call_command(table, "usb_stock_file"), path) << c.name;
    const std::string written = "{\"path\":" + path + ",\"too_large\":false}";
    auto [call, reply] =
        testing::make_call("usb_stock_add", json{{"key", "K1"}, {"header", "H"}, {"row", "R"}});
    ASSERT_TRUE(dispatch_command(table, call));
    const auto added = reply->wait();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->text, written) << c.name;

    EXPECT_EQ(contents(), before) << c.name;
    EXPECT_EQ(testing::read_file(elsewhere), "keep me") << c.name;
    // The user's entries, plus the inventory file when the stick was accepted. A leftover probe,
    // lock or temporary file would show up as an extra name.
    std::vector<std::string> want = c.entries;
    if (c.found) want.push_back("Pralix-kiem-kho.csv");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(stick), want) << c.name;
  }
}

class AppendStockRow : public ::testing::Test {
 protected:
  // The volumes have to be declared before the other two members, because members are initialised
  // in declaration order and both are made from them.
  AppendStockRow() : stick_(volumes_.add("Stick", kRoom)), env_(volumes_.env(kFromStick)) {}
  // Where the bytes really lie on disk; the function under test answers with the /Volumes path
  // instead.
  fs::path csv() const { return stick_ / "Pralix-kiem-kho.csv"; }

  testing::FakeVolumes volumes_;
  fs::path stick_;
  InspectEnv env_;
};

TEST_F(AppendStockRow, WritesANewFileThenReplacesTheRowOfTheSameDevice) {
  EXPECT_EQ(append_stock_row(env_, "K1", "H", "t,m,=\"K1\",first").path,
            "/Volumes/Stick/Pralix-kiem-kho.csv");
  EXPECT_EQ(testing::read_file(csv()), kBom + "H\r\nt,m,=\"K1\",first\r\n");
  // The file already has a header, so the one passed here is ignored and "H" stays. K1's next
  // write drops its old row and puts the new one at the end, giving the order K2, K1.
  append_stock_row(env_, "K2", "other header", "t,m,=\"K2\",b");
  append_stock_row(env_, "K1", "other header", "t,m,=\"K1\",a");
  EXPECT_EQ(testing::read_file(csv()), kBom + "H\r\nt,m,=\"K2\",b\r\nt,m,=\"K1\",a\r\n");
  // K1's row is already last, so replacing it changes its text and not the order.
  append_stock_row(env_, "K1", "H", "t,m,=\"K1\",again");
  EXPECT_EQ(testing::read_file(csv()), kBom + "H\r\nt,m,=\"K2\",b\r\nt,m,=\"K1\",again\r\n");
  EXPECT_EQ(entries(stick_), std::vector<std::string>{"Pralix-kiem-kho.csv"});
}

// A writer killed before its rename leaves its hidden file behind; the next write removes it,
// and only it: a writer that still runs, or that this process may not signal, keeps its own.
TEST_F(AppendStockRow, RemovesWhatAKilledWriterLeftBehind) {
  // Makes a process id that surely belonged to a process and no longer does. The child leaves by
  // _exit so that it runs none of the test program's exit handlers.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  // The child must be reaped here: until then it stays in the process table and its id can still
  // be signalled, so it would pass for a running writer.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string prefix = ".Pralix-kiem-kho.csv.new-";
  // The shape a writer's temporary file has: the prefix, the process id, a dash and a number. This
  // is the one entry that the next write has to remove.
  const std::string dead = prefix + std::to_string(gone) + "-3";
  const std::vector<std::string> kept = {
      prefix + std::to_string(getpid()) + "-7",  // this process, writing still
      prefix + "1-0",                            // running, or not this process's to signal
      prefix + std::to_string(gone),             // not a name the writer makes
      prefix + std::to_string(gone) + "-x",
      ".other.csv.new-" + std::to_string(gone) + "-0",  // another file's
  };
  testing::write_file(stick_ / dead, std::string(4096, 'x'));
  for (const auto& name : kept) testing::write_file(stick_ / name, "partial");
  // Its name matches and its process is dead, but it is a folder, and the cleanup takes files
  // only.
  fs::create_directory(stick_ / (prefix + std::to_string(gone) + "-4"));  // not a file

  EXPECT_EQ(append_stock_row(env_, "K1", "H", "R").path, "/Volumes/Stick/Pralix-kiem-kho.csv");
  std::vector<std::string> want = kept;
  want.push_back(prefix + std::to_string(gone) + "-4");
  want.push_back("Pralix-kiem-kho.csv");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(stick_), want);
  for (const auto& name : kept) EXPECT_EQ(testing::read_file(stick_ / name), "partial") << name;
}

TEST_F(AppendStockRow, LeavesAFileItCannotReadUntouched) {
  const fs::path elsewhere = volumes_.root().parent_path() / "elsewhere.csv";
  struct Case {
    const char* name;
    std::function<void()> make;
    // The file whose bytes must survive: the inventory file itself, or the target when the
    // inventory file is a link.
    fs::path unchanged;
    std::string content;
  };
  const Case cases[] = {
      {"not UTF-8", [&] { testing::write_file(csv(), "H\r\n\xff\xfe\r\n"); }, csv(),
       "H\r\n\xff\xfe\r\n"},
      {"a link to a file elsewhere",
       [&] {
         testing::write_file(elsewhere, "H\r\n");
         fs::create_symlink(elsewhere, csv());
       },
       elsewhere, "H\r\n"},
  };
  for (const Case& c : cases) {
    // Removes a link and not its target, and does nothing when the file is absent, as in the first
    // round.
    fs::remove(csv());
    c.make();
    EXPECT_EQ(append_stock_row(env_, "K1", "H", "R").path, std::nullopt) << c.name;
    EXPECT_EQ(testing::read_file(c.unchanged), c.content) << c.name;
  }
  // The last case left a link here. A write that renamed a new file into place would have turned
  // it into a plain file.
  EXPECT_TRUE(fs::is_symlink(csv()));
}

TEST_F(AppendStockRow, AFullDriveKeepsTheOldFile) {
  std::string old = kBom + "H\r\n";
  // The rows come to 4290 bytes and the mark and header to 6, so the file has 4296 bytes.
  // Replacing SERIAL7's row keeps that length, far over the limit of 1024 set below, so the new
  // copy cannot be finished.
  for (int i = 0; i < 200; ++i) old += "t,m,=\"SERIAL" + std::to_string(i) + "\",row\r\n";
  testing::write_file(csv(), old);
  std::optional<std::string> answer;
  {
    // In force for this block only. The answer is declared outside so that it can be checked once
    // the limit is gone.
    const testing::FileSizeLimit full(1024);
    ASSERT_EQ(full.error(), "");
    answer = append_stock_row(env_, "SERIAL7", "H", "t,m,=\"SERIAL7\",new").path;
  }
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_EQ(testing::read_file(csv()), old);
  // The copy that could not be finished is cleared away too.
  EXPECT_EQ(entries(stick_), std::vector<std::string>{"Pralix-kiem-kho.csv"});
}

// The rows a file holds after its header, by their key cell, sorted.
std::vector<std::string> row_keys(const fs::path& csv) {
  std::vector<std::string> keys;
  std::istringstream lines(testing::read_file(csv));
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    // In t,m,="K1",row the match is at 4, the key starts at 6 and the closing quote is at 8, so 8
    // - 4 - 2 = 2 characters are taken. Lines without such a cell are skipped.
    const auto start = line.find("=\"");
    if (start != std::string::npos)
      keys.push_back(line.substr(start + 2, line.find('"', start + 2) - start - 2));
  }
  // Duplicates are kept, so a device written twice makes a comparison fail just as a lost one
  // does.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::string row_of(const std::string& key) {
  // The key stands in the third cell, the one where a merge looks for the device's old row.
  return "t,m,=\"" + key + "\",row";
}

// The keys of `count` devices of one writer, sorted as the file's rows are.
std::vector<std::string> keys_of(const std::string& writer, int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(writer + std::to_string(i));
  return keys;
}

// Writers that work at once, on threads of this process, each keep every row they were answered
// for: none reads the file while another has read it and not yet replaced it.
TEST_F(AppendStockRow, WritersOnSeveralThreadsKeepEveryAnsweredRow) {
  constexpr int kWriters = 4, kRows = 50;
  // One slot per writer, sized before the threads start, so each thread changes only its own
  // element and needs no lock.
  std::vector<int> answered(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer's number is captured by value, because the loop changes it while the thread runs.
    writers.emplace_back([&, w] {
      for (const auto& key : keys_of("T" + std::to_string(w) + "-", kRows)) {
        answered[w] += append_stock_row(env_, key, "H", row_of(key)).path.has_value();
      }
    });
  }
  // The counts and the file are read only after every thread has ended.
  for (auto& writer : writers) writer.join();
  std::vector<std::string> want;
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(answered[w], kRows) << "writer " << w;
    for (const auto& key : keys_of("T" + std::to_string(w) + "-", kRows)) want.push_back(key);
  }
  // Keys are made in number order, but as text "T0-10" comes before "T0-2", so they are sorted to
  // match the rows read back.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(row_keys(csv()), want);
  EXPECT_EQ(entries(stick_), std::vector<std::string>{"Pralix-kiem-kho.csv"});
}

// Two programs writing to one stick at once (two windows, or two computers sharing it): the
// second waits on the lock beside the file while the first merges.
TEST_F(AppendStockRow, WritersInTwoProcessesKeepEveryAnsweredRow) {
  constexpr int kRows = 100;
  // The pipe serves as a starting gate: nothing is ever written to it, and the child waits until
  // the last write end is closed.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's own copy of the write end has to go, or its read would wait for ever.
    close(go[1]);
    char start;
    if (read(go[0], &start, 1) != 0) _exit(2);  // both begin when the pipe closes
    int answered = 0;
    for (const auto& key : keys_of("C", kRows)) {
      answered += append_stock_row(env_, key, "H", row_of(key)).path.has_value();
    }
    // The exit status carries the result back, since an expectation that failed in the child would
    // not be counted in the parent.
    _exit(answered == kRows ? 0 : 1);
  }
  close(go[0]);
  // Opens the gate: the child's read now meets the end of the pipe and returns 0.
  close(go[1]);
  int answered = 0;
  for (const auto& key : keys_of("P", kRows)) {
    answered += append_stock_row(env_, key, "H", row_of(key)).path.has_value();
  }
  int status = 0;
  // The child's last row is in the file only once it has ended, so the rows are compared after
  // this.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's calls";
  EXPECT_EQ(answered, kRows);
  std::vector<std::string> want = keys_of("C", kRows);
  for (const auto& key : keys_of("P", kRows)) want.push_back(key);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(row_keys(csv()), want);
}

// A lock that another writer holds past the bound gives no answer and leaves the file as it is;
// one that a killed writer left behind (a lock file nobody holds) holds nobody up, and goes.
TEST_F(AppendStockRow, AWriterThatHoldsTheFileTooLongGetsNoRowWrittenOver) {
  const std::string old = kBom + "H\r\n" + row_of("K0") + "\r\n";
  testing::write_file(csv(), old);
  const fs::path lock = stick_ / ".Pralix-kiem-kho.csv.lock";
  {
    // A flock lock belongs to the open file, not to the process. The call below opens the lock
    // file for itself and is therefore kept out, even though both are in one process.
    UniqueFd held(open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    ASSERT_TRUE(held);
    ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
    // A short wait keeps the test quick; the lock is held throughout, so the call has to run into
    // the bound.
    const auto answer = append_stock_row(env_, "K1", "H", row_of("K1"),
                                         {.lock_wait = std::chrono::milliseconds(30)});
    EXPECT_EQ(answer.path, std::nullopt);
    // Tells a wait that ran out from a refusal over size, as both give no path.
    EXPECT_FALSE(answer.too_large);
    EXPECT_EQ(testing::read_file(csv()), old);
  }
  // Leaving the block closed the descriptor and so released the lock, but the file remains.
  ASSERT_TRUE(fs::exists(lock));  // as a killed writer leaves it
  EXPECT_EQ(append_stock_row(env_, "K1", "H", row_of("K1")).path,
            "/Volumes/Stick/Pralix-kiem-kho.csv");
  EXPECT_EQ(row_keys(csv()), (std::vector<std::string>{"K0", "K1"}));
  EXPECT_EQ(entries(stick_), std::vector<std::string>{"Pralix-kiem-kho.csv"});
}

// A file over the bound is refused before it is read, and stays; one at the bound is merged.
TEST_F(AppendStockRow, RefusesAFileLargerThanTheBoundAndLeavesIt) {
  struct Case {
    const char* name;
    std::uint64_t bytes;
    // Empty braces keep the default bound, kStockFileLimit; the others set one small enough to
    // test its exact edge.
    StockWriteBounds bounds;
    bool refused;
  };
  const Case cases[] = {
      {"one byte over the bound", kStockFileLimit + 1, {}, true},
      {"a sparse gigabyte", std::uint64_t{1} << 30, {}, true},
      {"at a bound of 1 KiB", 1024, {.file_bytes = 1024}, false},
      {"over a bound of 1 KiB", 1025, {.file_bytes = 1024}, true},
  };
  for (const Case& c : cases) {
    fs::remove(csv());
    testing::write_file(csv(), "H\r\n");
    // Everything after the 3 bytes of the header is zeros. At the bound of 1024 that is one line
    // of 1021 zero bytes with no key cell, so the new row's key is the only one read back.
    fs::resize_file(csv(), c.bytes);  // sparse: costs the test no disk
    const auto answer = append_stock_row(env_, "K1", "H", row_of("K1"), c.bounds);
    EXPECT_EQ(answer.too_large, c.refused) << c.name;
    EXPECT_EQ(answer.path.has_value(), !c.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ(fs::file_size(csv()), c.bytes) << c.name;
    } else {
      EXPECT_EQ(row_keys(csv()), std::vector<std::string>{"K1"}) << c.name;
    }
  }

  // The last case left the small file it was refused for. Growing it past the default bound brings
  // the same refusal about through the command.
  fs::resize_file(csv(), kStockFileLimit + 1);
  AppState state;
  state.inspect = env_;
  auto [call, reply] =
      testing::make_call("usb_stock_add", json{{"key", "K1"}, {"header", "H"}, {"row", "R"}});
  ASSERT_TRUE(dispatch_command(build_command_table(state), call));
  const auto answer = reply->wait();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "{\"path\":null,\"too_large\":true}");
  EXPECT_EQ(fs::file_size(csv()), kStockFileLimit + 1);
}

TEST(UsbStockCommands, FindAndWriteTheFileOnTheStick) {
  testing::FakeVolumes volumes;
  const fs::path stick = volumes.add("Stick", kRoom);
  AppState state;
  state.inspect = volumes.env(kFromStick);
  const CommandTable table = build_command_table(state);
  EXPECT_EQ(testing::call_command(table, "usb_stock_file"),
            "\"/Volumes/Stick/Pralix-kiem-kho.csv\"");

  struct Case {
    json args;
    bool ok;
    std::string answer;
  };
  // The call without a row comes first and must be turned down with the missing key named. The
  // file read after the loop then holds the second call's row and nothing else.
  const Case cases[] = {
      {{{"key", "K1"}, {"header", "H"}},
       false,
       "invalid args `row` for command `usb_stock_add`: command usb_stock_add missing required "
       "key row"},
      {{{"key", "K1"}, {"header", "H"}, {"row", "R"}},
       true,
       "{\"path\":\"/Volumes/Stick/Pralix-kiem-kho.csv\",\"too_large\":false}"},
  };
  for (const Case& c : cases) {
    auto [call, reply] = testing::make_call("usb_stock_add", c.args);
    ASSERT_TRUE(dispatch_command(table, call));
    const auto answer = reply->wait();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok) << c.args;
    EXPECT_EQ(answer->text, c.answer) << c.args;
  }
  EXPECT_EQ(testing::read_file(stick / "Pralix-kiem-kho.csv"), kBom + "H\r\nR\r\n");

  state.inspect = volumes.env(kInstalled);
  // The file written above would mark the stick by itself. With it gone and the program outside
  // /Volumes, nothing points to this stick any more.
  fs::remove(stick / "Pralix-kiem-kho.csv");
  EXPECT_EQ(testing::call_command(build_command_table(state), "usb_stock_file"), "null");
}

}  // namespace
}  // namespace pralix
