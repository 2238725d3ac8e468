// The property-list reader on the lists that cost it the most, at the device link's message
// limit, for scripts/bench-plist:
//   plist_read_bench write FOLDER   writes each list as FOLDER/NN.plist and its name in NN.name
//   plist_read_bench read FILE      reads the list once and prints the processor seconds that
//                                   reading and releasing it took, and "read" or "refused"
//   plist_read_bench time FILE [SAMPLES [BATCH]]  reads it BATCH times (1 unless given) in each
//                                   of SAMPLES samples (7 unless given) in this one process and
//                                   prints the median seconds of one read, as plist_libplist_peer
//                                   does
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "devicelink/services/lockdown.h"
#include "devicelink/usbmuxd/usbmuxd.h"
#include "plist/codec.h"
#include "support/hostile_plists.h"
#include "timing.h"

namespace {

using pralix::bench::median_processor_seconds;

int write_lists(const std::string& folder) {
  const std::size_t limit =
      std::max(pralix::devicelink::kMaxLockdownMessage, pralix::devicelink::kMaxUsbmuxBody);
  int number = 0;
  for (const auto& list : pralix::testing::hostile_lists()) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "/%02d", number++);
    const auto bytes = list.make(limit);
    std::ofstream(folder + stem + ".plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(folder + stem + ".name") << list.name << "\n";
  }
  return 0;
}

// Prints the median processor seconds of reading and releasing the list, over `samples` samples
// of `batch` reads.
int time_list(const std::string& file, int samples, int batch) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  bool read = true;
  const double seconds = median_processor_seconds(
      samples,
      [&] {
        try {
          (void)pralix::plist::read_plist(bytes);
        } catch (const pralix::plist::Error&) {
          read = false;
        }
      },
      batch);
  std::printf("%.9f %s\n", seconds, read ? "read" : "refused");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "write") return write_lists(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "read") return time_list(argv[2], 1, 1);
  if (argc >= 3 && argc <= 5 && std::string(argv[1]) == "time") {
    return time_list(argv[2], argc >= 4 ? std::stoi(argv[3]) : 7,
                     argc == 5 ? std::stoi(argv[4]) : 1);
  }
  std::fprintf(stderr,
               "usage: plist_read_bench write FOLDER | read FILE | time FILE [SAMPLES [BATCH]]\n");
  return 2;
}
