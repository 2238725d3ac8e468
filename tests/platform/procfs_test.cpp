/*
 * Feeds fixed texts in the form of the kernel's /proc, /sys and sound entries to the parsers, so
 * the results do not depend on the machine running the tests. Two parsers supply later steps: the
 * name in a process's stat line is the last resort when its executable and command line give none,
 * and two readings of a processor's ticks make a usage percentage. Unusable input has a set
 * outcome in each area, such as no value, a skipped line, a zero or an unknown kind, and the
 * tables pin down which.
 */
#include "platform/procfs.h"

#include <gtest/gtest.h>

namespace pralix::platform::procfs {
namespace {

TEST(Procfs, ProcessStatFields) {
  struct Case {
    const char* text;
    const char* name;
    std::uint64_t cpu_ticks, start_time, rss_pages;
  };
  // User and system time are added: 15 and 7 give 22. Fields that are not needed are not checked,
  // so a negative priority or a `!` in their place does no harm. In the last row the user time is
  // the largest 64-bit number and the system time 0, so the sum still fits.
  const Case cases[] = {
      {"1234 (bash) S 1 1234 1234 34816 1234 4194304 1000 0 0 0 15 7 0 0 20 0 1 0 98765 "
       "12345678 321 18446744073709551615 1 1 0 0 0 0 65536\n",
       "bash", 22, 98765, 321},
      // Names may hold spaces and parentheses; the last ')' ends the name.
      {"77 (Web (Content) x) R 1 77 77 0 -1 4194560 5 0 0 0 100 50 0 0 -100 0 4 0 5 0 9\n",
       "Web (Content) x", 150, 5, 9},
      {"8 () S 2 0 0 0 -1 69238880 0 0 0 0 0 0 0 0 20 0 1 0 3 0 0\n", "", 0, 3, 0},
      // The blanks are found several bytes at a time: a byte just after a blank ('!' is one
      // more than a blank) is no blank, wherever it falls.
      {"5 (a) ! ! !! ! !!! ! ! !!!! ! ! ! 15 7 ! !! ! ! ! ! 98765 ! 321 ! !\n", "a", 22, 98765,
       321},
      {"9 (x) S 1 1 1 0 -1 0 0 0 0 0 18446744073709551615 0 0 0 20 0 1 0 7 0 4", "x",
       18446744073709551615u, 7, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto stat = parse_process_stat(c.text);
    // The fields are read through the optional below, so a failed parse must end the test here.
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(stat->name, c.name);
    EXPECT_EQ(stat->cpu_ticks, c.cpu_ticks);
    EXPECT_EQ(stat->start_time, c.start_time);
    EXPECT_EQ(stat->rss_pages, c.rss_pages);
  }
  // One bad needed field rejects the whole line instead of leaving a zero: no parentheses, a line
  // that ends too early, a letter among the ticks, a number one above the 64-bit maximum, `9x`
  // with a letter stuck to it, and an empty last field.
  for (const char* broken :
       {"", "1234 bash S 1", "1234 (bash) S 1 1234 1234 0 -1 0 0 0 0 0 15 7",
        "1 (x) S 1 1 1 0 -1 0 0 0 0 0 a 7 0 0 20 0 1 0 5 0 9",
        "1 (x) S 1 1 1 0 -1 0 0 0 0 0 18446744073709551616 7 0 0 20 0 1 0 5 0 9",
        "1 (x) S 1 1 1 0 -1 0 0 0 0 0 15 7 0 0 20 0 1 0 5 0 9x",
        "1 (x) S 1 1 1 0 -1 0 0 0 0 0 15 7 0 0 20 0 1 0 5 0 "}) {
    EXPECT_FALSE(parse_process_stat(broken).has_value()) << broken;
  }
}

TEST(Procfs, ProcessNameComesFromTheExecutableThenTheCommandLineThenStat) {
  using namespace std::string_view_literals;
  struct Case {
    std::optional<std::string_view> exe;
    // The arguments are separated by zero bytes. The `sv` suffix keeps them in the literals; a
    // view made from a plain literal would end at the first one.
    std::string_view cmdline;
    std::string_view stat;
    std::string_view name;
  };
  // A blank in the executable's path belongs to the name, while in a command line it ends the
  // program's path, so `chrome --type=renderer` gives `chrome`. A path ending in a slash has no
  // last part and passes the choice on. A stat name is taken as it is, even one starting with
  // `memfd:`.
  const Case cases[] = {
      // The executable names it whole, past the kernel's 15 bytes.
      {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "/usr/lib/x\0"sv,
       "WebKitWebProces", "WebKitWebProcess"},
      {"/opt/My Tools/sync agent", "", "sync agent", "sync agent"},
      {"/usr/bin/firefox-esr (deleted)", "", "firefox-esr", "firefox-esr"},
      // No executable to read (another user's process, a zombie): the command line's first word.
      {std::nullopt, "/usr/lib/firefox-esr/firefox-esr\0-contentproc\0-childID\0"sv,
       "Isolated Web Co", "firefox-esr"},
      {std::nullopt, "python3\0/usr/bin/tool.py\0"sv, "tool.py", "python3"},
      // A command line rewritten into one text with blanks.
      {std::nullopt, "/opt/chromium/chrome --type=renderer --lang=en\0"sv, "chrome", "chrome"},
      // A program run from memory names the memory file: the next source names it.
      {"/memfd:sealed-91 (deleted)", "/usr/bin/crun\0--root\0/run\0"sv, "3", "crun"},
      {"/memfd:sealed-91 (deleted)", "memfd:sealed-91\0"sv, "sealed", "sealed"},
      // Kernel threads have neither: the stat name stands.
      {std::nullopt, "", "kworker/0:1-events", "kworker/0:1-events"},
      {"", "\0"sv, "kthreadd", "kthreadd"},
      {"/usr/bin/", "/usr/bin/\0"sv, "x", "x"},
      {std::nullopt, "", "memfd:only", "memfd:only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exe.value_or("(none)")) + " | " + std::string(c.cmdline));
    EXPECT_EQ(process_name(c.exe, c.cmdline, c.stat), c.name);
    // Where the executable alone gives a name, the command line is not read: it must be the one.
    if (const auto from_exe = c.exe ? exe_program_name(*c.exe) : std::nullopt) {
      // Rows whose executable gives no name skip this check, so they are covered by the comparison
      // above alone.
      EXPECT_EQ(*from_exe, c.name);
    }
  }
}

TEST(Procfs, ProcessorLinesAndTheirUsage) {
  const char* text =
      "cpu  400 10 90 1000 100 0 0 0 0 0\n"
      "cpu0 300 0 50 400 50 0 0 0 0 0\n"
      "cpu1 100 10 40 600 50 0 0 0 0 0\n"
      "cpu3 1 2 3 4\n"
      "intr 1234 0 0 0\n"
      "cpu9 1 1 1 1\n";
  const auto cpus = parse_stat_cpus(text);
  ASSERT_EQ(cpus.size(), 4u);
  // The summary line has index -1, and `cpu3` keeps its own number although `cpu2` is missing. The
  // `cpu9` line after `intr` is not taken, which leaves four entries.
  const int indexes[] = {-1, 0, 1, 3};
  // Idle and I/O wait time count in the total but not as busy. For `cpu0`, 300 + 0 + 50 is 350
  // busy, and 400 + 50 more makes 800. The short `cpu3` line still counts: 6 busy of 10.
  const std::uint64_t busy[] = {500, 350, 150, 6};
  const std::uint64_t total[] = {1600, 800, 800, 10};
  for (size_t i = 0; i < cpus.size(); ++i) {
    EXPECT_EQ(cpus[i].index, indexes[i]);
    EXPECT_EQ(cpus[i].busy, busy[i]);
    EXPECT_EQ(cpus[i].total, total[i]);
  }

  struct Case {
    CpuTicks before, now;
    float pct;
  };
  // The share is the growth of busy over the growth of total: 50 of 100 ticks is 50 percent. With
  // no growth there is nothing to divide by, and with counters that went back the unsigned
  // differences would wrap, so both must give 0.
  const Case cases[] = {
      {{0, 100, 200}, {0, 150, 300}, 50.0f},
      {{0, 100, 200}, {0, 100, 300}, 0.0f},
      {{0, 100, 200}, {0, 200, 300}, 100.0f},
      {{0, 100, 200}, {0, 100, 200}, 0.0f},  // no tick passed
      {{0, 100, 200}, {0, 10, 20}, 0.0f},    // counters went back
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(busy_pct(c.before, c.now), c.pct);
}

TEST(Procfs, Memory) {
  const MemoryReading with_estimate = parse_meminfo(
      "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    6000000 kB\n"
      "Buffers:          100000 kB\nCached:          2000000 kB\nSwapCached:         100 kB\n"
      "SwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n");
  EXPECT_EQ(with_estimate.total_bytes, 16000000ull * 1024);
  // Used is the total less the kernel's estimate, 16000000 - 6000000 kB. Free memory and the
  // caches play no part when the estimate is there.
  EXPECT_EQ(with_estimate.used_bytes, 10000000ull * 1024);
  EXPECT_EQ(with_estimate.swap_total_bytes, 2000000ull * 1024);
  EXPECT_EQ(with_estimate.swap_free_bytes, 1500000ull * 1024);

  // Without the kernel's estimate, free memory and the caches count as available.
  const MemoryReading old_kernel = parse_meminfo(
      "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\nSwapCached: 7 kB\n");
  // 1000 - (100 + 50 + 250) leaves 600 kB. SwapCached must not be mistaken for Cached or added to
  // it, which would change the result.
  EXPECT_EQ(old_kernel.used_bytes, 600ull * 1024);
  EXPECT_EQ(old_kernel.swap_total_bytes, 0u);

  const MemoryReading empty = parse_meminfo("");
  EXPECT_EQ(empty.total_bytes, 0u);
  EXPECT_EQ(empty.used_bytes, 0u);
}

TEST(Procfs, InterfaceCounters) {
  const auto interfaces = parse_net_dev(
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
      "drop fifo colls carrier compressed\n"
      "    lo:  123456     100    0    0    0     0          0         0   123456     100    0 "
      "   0    0     0       0          0\n"
      "  eth0: 18446744073709551000 2 0 0 0 0 0 0 987 3 0 0 0 0 0 0\n"
      "wlan0:77 1 0 0 0 0 0 0 88 1 0 0 0 0 0 0\n"
      " bad0: 1 2 3\n");
  // The two heading lines and `bad0`, which has too few counters, are dropped without spoiling the
  // other lines.
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_EQ(interfaces[0].name, "lo");
  EXPECT_EQ(interfaces[0].rx_bytes, 123456u);
  EXPECT_EQ(interfaces[1].name, "eth0");
  // Received bytes are the first counter and sent bytes the ninth. This value would not fit a
  // signed 64-bit number.
  EXPECT_EQ(interfaces[1].rx_bytes, 18446744073709551000u);
  EXPECT_EQ(interfaces[1].tx_bytes, 987u);
  EXPECT_EQ(interfaces[2].name, "wlan0");
  // No blank follows the colon on this line, so the name has to be cut at the colon and not at
  // white space.
  EXPECT_EQ(interfaces[2].rx_bytes, 77u);
  EXPECT_EQ(interfaces[2].tx_bytes, 88u);
}

TEST(Procfs, ProcessorBrands) {
  const auto brands = parse_cpu_brands(
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
      "\nprocessor\t: 1\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n\n"
      "processor\t: 2\nBogoMIPS\t: 48.00\n");
  // There is one entry for each processor, repeated brands included, and an empty text where no
  // model is named. The length of the list thus remains the number of processors.
  EXPECT_EQ(brands, (std::vector<std::string>{"Intel(R) Xeon(R) CPU @ 2.20GHz",
                                              "Intel(R) Xeon(R) CPU @ 2.20GHz", ""}));
  EXPECT_TRUE(parse_cpu_brands("model name\t: before any processor\n").empty());
}

// The threads of one core count once; a processor that names no core leaves the count unknown
// rather than a count of threads.
TEST(Procfs, ProcessorCores) {
  // A null package or core leaves its line out, as on machines whose kernel does not report it.
  const auto processor = [](int n, const char* package, const char* core) {
    std::string block = "processor\t: " + std::to_string(n) + "\nmodel name\t: Xeon\n";
    if (package) block += std::string("physical id\t: ") + package + "\n";
    if (core) block += std::string("core id\t\t: ") + core + "\n";
    return block + "\n";
  };
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::uint64_t> cores;
  };
  // What is counted is distinct pairs of package and core: 0/0, 0/1, 0/0, 0/1 makes 2. One
  // processor without a core id voids the whole count, even if others name theirs, and no
  // processors give no value rather than 0.
  const Case cases[] = {
      {"two threads on each of two cores",
       processor(0, "0", "0") + processor(1, "0", "1") + processor(2, "0", "0") +
           processor(3, "0", "1"),
       2},
      {"the same core id on two packages is two cores",
       processor(0, "0", "0") + processor(1, "1", "0"), 2},
      {"one thread a core", processor(0, "0", "0") + processor(1, "0", "1"), 2},
      {"no package named: the cores of one",
       processor(0, nullptr, "0") + processor(1, nullptr, "1"), 2},
      {"a processor without a core id (as on ARM)",
       processor(0, "0", "0") + processor(1, nullptr, nullptr), std::nullopt},
      {"a core id before any processor counts nothing", "core id\t: 0\n", std::nullopt},
      {"no processors", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_cpu_cores(c.text), c.cores) << c.what;
}

// A flag of 1 is the kernel's default for a drive that tells nothing, so only the SCSI disk driver
// on the machine's own bus makes it a hard disk.
TEST(Procfs, DiskKinds) {
  constexpr const char* kSata =
      "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
  // USB disks use the same `sd` driver as built-in ones, so the `usb2` part of the path is what
  // tells them apart.
  constexpr const char* kUsb =
      "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
  constexpr const char* kVirtio = "/sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda";
  struct Case {
    const char* rotational;
    const char* driver;
    const char* path;
    DiskKind kind;
  };
  // A flag of 0 is believed with each driver listed, `virtio_blk` included, while a 1 needs both
  // the driver and the path to agree. A flag that is empty or neither 0 nor 1 says nothing,
  // whatever the driver.
  const Case cases[] = {
      {"1\n", "sd", kSata, DiskKind::Hdd},
      {"0\n", "sd", kSata, DiskKind::Ssd},
      {"0\n", "nvme", "/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1",
       DiskKind::Ssd},
      {"1\n", "virtio_blk", kVirtio, DiskKind::Unknown},
      {"0\n", "virtio_blk", kVirtio, DiskKind::Ssd},
      {"1\n", "sd", kUsb, DiskKind::Unknown},
      {"1\n", "", "/sys/devices/virtual/block/dm-0", DiskKind::Unknown},
      {"", "sd", kSata, DiskKind::Unknown},
      {"2\n", "sd", kSata, DiskKind::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(disk_kind_of(c.rotational, c.driver, c.path), c.kind)
        << c.rotational << c.driver << " " << c.path;
  }
}

TEST(Procfs, BootTime) {
  EXPECT_EQ(parse_boot_time("cpu  1 2 3 4\nintr 5\nbtime 1797358937\nprocesses 9\n"), 1797358937);
  // An unreadable time gives no value; a 0 would pass for a boot in 1970.
  EXPECT_EQ(parse_boot_time("cpu  1 2 3 4\nbtime x\n"), std::nullopt);
  EXPECT_EQ(parse_boot_time(""), std::nullopt);
}

TEST(Procfs, DeviceMountsRootFirst) {
  const auto mounts = parse_device_mounts(
      "proc /proc proc rw,relatime 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/mapper/root / ext4 rw 0 0\n"
      "/dev/sda1 /boot/efi vfat rw 0 0\n"
      "/dev/sda1 /mnt/again vfat rw 0 0\n"
      "/dev/odd\\134name /mnt/x\\04 ext4 rw 0 0\n");
  // Of the seven lines, `proc` and `tmpfs` go because their source is not under /dev.
  ASSERT_EQ(mounts.size(), 5u);
  // The root moves to the front and the others keep their order in the text. A device mounted
  // twice stays twice. Escapes are a backslash and three octal digits: `\040` becomes a blank and
  // `\134` a backslash, while the two digits of `\04` are too few and stay as written.
  const std::pair<const char*, const char*> expected[] = {
      {"/dev/mapper/root", "/"},   {"/dev/sdb1", "/media/usb stick"}, {"/dev/sda1", "/boot/efi"},
      {"/dev/sda1", "/mnt/again"}, {"/dev/odd\\name", "/mnt/x\\04"},
  };
  for (size_t i = 0; i < mounts.size(); ++i) {
    EXPECT_EQ(mounts[i].source, expected[i].first);
    EXPECT_EQ(mounts[i].mount, expected[i].second);
  }
  EXPECT_EQ(mounts[0].file_system, "ext4");
  EXPECT_EQ(mounts[1].file_system, "vfat");
}

TEST(Procfs, SoundCardsAndTheirDirections) {
  // An entry is a card when `card` is followed by digits and nothing else, however many digits
  // there are.
  for (const char* card : {"card0", "card12"}) EXPECT_TRUE(is_sound_card_entry(card)) << card;
  // The names that link to a card, and the files about all of them.
  for (const char* other : {"card", "cardx", "card1a", "PCH", "pcm", "cards", "version"}) {
    EXPECT_FALSE(is_sound_card_entry(other)) << other;
  }

  struct Case {
    std::vector<std::string> entries;
    bool capture, playback;
  };
  // A device entry is `pcm`, a number, then `c` for capture or `p` for playback, with nothing
  // before or after. One matching entry is enough for its direction, and `pcm10c` shows that the
  // number may have several digits.
  const Case cases[] = {
      {{"id", "pcm0p", "pcm3p", "codec#0"}, false, true},
      {{"pcm10c", "midi0"}, true, false},
      {{"pcm0c", "pcm0p"}, true, true},
      // Neither a number nor a direction makes a device.
      {{"pcmc", "pcmxp", "pcm0", "pcm0cp", "xpcm0c"}, false, false},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    const PcmDirections directions = pcm_directions(c.entries);
    EXPECT_EQ(directions.capture, c.capture) << ::testing::PrintToString(c.entries);
    EXPECT_EQ(directions.playback, c.playback) << ::testing::PrintToString(c.entries);
  }
}

}  // namespace
}  // namespace pralix::platform::procfs
