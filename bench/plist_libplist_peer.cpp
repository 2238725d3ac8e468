// libplist reading the lists that plist_read_bench reads, the timing peer of scripts/bench-plist:
//   plist_libplist_peer FILE [SAMPLES [BATCH]]   parses the list BATCH times (1 unless given)
//                                       in each of SAMPLES samples (7 unless given) and prints the
//                                       median processor seconds of reading and freeing it once,
//                                       and "read" or "refused"
#include <plist/plist.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "timing.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: plist_libplist_peer FILE [SAMPLES [BATCH]]\n");
    return 2;
  }
  const int samples = argc >= 3 ? std::stoi(argv[2]) : 7;
  const int batch = argc == 4 ? std::stoi(argv[3]) : 1;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  const bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
  bool read = true;
  const double seconds = pralix::bench::median_processor_seconds(
      samples,
      [&] {
        plist_t value = nullptr;
        if (binary) {
          plist_from_bin(bytes.data(), uint32_t(bytes.size()), &value);
        } else {
          plist_from_xml(bytes.data(), uint32_t(bytes.size()), &value);
        }
        read = read && value != nullptr;
        plist_free(value);
      },
      batch);
  std::printf("%.9f %s\n", seconds, read ? "read" : "refused");
  return 0;
}
