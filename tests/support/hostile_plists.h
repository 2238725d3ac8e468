#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Property lists that cost their reader the most for their size: dense XML, and binary lists
// whose shared references expand into huge values. The heap test and the reader's benchmark
// both read them at the device link's message limit.
namespace pralix::testing {

using Bytes8 = std::vector<std::uint8_t>;

inline void put_be(Bytes8& out, std::uint64_t v, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A binary list of objects laid out one after another, references of `ref_size` bytes, the last
// object on top.
struct BinaryList {
  int ref_size = 1;
  Bytes8 bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint64_t> offsets;

  void begin_object() { offsets.push_back(bytes.size()); }
  // A collection's marker and a 4-byte count.
  void collection(std::uint8_t marker, std::uint32_t count) {
    begin_object();
    bytes.push_back(marker | 0x0F);
    bytes.push_back(0x12);
    put_be(bytes, count, 4);
  }
  void refs(std::uint64_t ref, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) put_be(bytes, ref, ref_size);
  }
  Bytes8 finish() {
    const std::uint64_t table = bytes.size();
    for (std::uint64_t offset : offsets) put_be(bytes, offset, 8);
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(8);
    bytes.push_back(std::uint8_t(ref_size));
    put_be(bytes, offsets.size(), 8);
    put_be(bytes, offsets.size() - 1, 8);
    put_be(bytes, table, 8);
    return bytes;
  }
};

// `count` references of `ref_size` bytes to one object, in an array (or, with `entries`, as the
// keys and values of a dictionary whose key is a one-letter string).
inline Bytes8 shared_references(int ref_size, bool entries, std::size_t room) {
  BinaryList list{.ref_size = ref_size};
  list.begin_object();
  list.bytes.insert(list.bytes.end(), {0x51, 'k'});
  list.begin_object();
  list.bytes.push_back(0x09);
  const std::uint32_t count = std::uint32_t((room - 100) / ref_size / (entries ? 2 : 1));
  list.collection(entries ? 0xD0 : 0xA0, count);
  list.refs(entries ? 0 : 1, count);
  if (entries) list.refs(1, count);
  return list.finish();
}

// An array of references to one string of 4 KiB, each copy costing the whole string, beside
// data that nothing refers to and that fills the room (so the budget is the room's).
inline Bytes8 shared_long_string(std::size_t room) {
  constexpr std::uint32_t kCopies = 40'000;
  BinaryList list;
  list.begin_object();
  const auto padding = std::uint32_t(room - kCopies - 4096 - 200);
  list.bytes.insert(list.bytes.end(), {0x4F, 0x12});
  put_be(list.bytes, padding, 4);
  list.bytes.insert(list.bytes.end(), padding, 0);
  list.begin_object();
  list.bytes.insert(list.bytes.end(), {0x5F, 0x11, 0x10, 0x00});
  list.bytes.insert(list.bytes.end(), 4096, 'x');
  list.collection(0xA0, kCopies);
  list.refs(1, kCopies);
  return list.finish();
}

// Arrays that each hold the next twice, `levels` deep: 2^levels values from a few bytes.
inline Bytes8 doubling_arrays(int levels) {
  BinaryList list;
  list.begin_object();
  list.bytes.push_back(0x09);
  for (int i = 1; i <= levels; ++i) {
    list.begin_object();
    list.bytes.push_back(0xA2);
    list.refs(i - 1, 2);
  }
  return list.finish();
}

// A list of `unit` as often as fits the room, between `head` and `tail`.
inline Bytes8 repeated(std::string_view head, std::string_view unit, std::string_view tail,
                       std::size_t room) {
  std::string text(head);
  while (text.size() + unit.size() + tail.size() <= room) text += unit;
  text += tail;
  return {text.begin(), text.end()};
}

// One of them: its name, how to make it within `room` bytes, and whether the reader takes it
// (or refuses it).
struct HostileList {
  const char* name;
  std::function<Bytes8(std::size_t room)> make;
  bool read;
};

// An XML list of `unit` as often as fits the room, between `head` and `tail`.
inline std::function<Bytes8(std::size_t)> xml_list(std::string head, std::string unit,
                                                   std::string tail) {
  return [=](std::size_t room) { return repeated(head, unit, tail, room); };
}

inline std::vector<HostileList> hostile_lists() {
  using std::size_t;
  return {
      {"XML trues", xml_list("<plist><array>", "<true/>", "</array></plist>"), true},
      {"XML trues and line ends", xml_list("<plist><array>", "<true/>\n", "</array></plist>"),
       true},
      {"XML entries", xml_list("<plist><dict>", "<key/> <true/> ", "</dict></plist>"), true},
      {"XML empty containers", xml_list("<plist><array>", "<array/>", "</array></plist>"), true},
      {"XML strings",
       xml_list("<plist><array>", "<string>0123456789abcdef</string>", "</array></plist>"), true},
      {"XML unknown elements and text", xml_list("<plist><array>", "<a/>x", "</array></plist>"),
       false},
      {"XML attributes", xml_list("<plist><true", " a=''", "/></plist>"), true},
      {"XML nesting", xml_list("<plist>", "<a>", ""), false},
      {"binary shared values, 1-byte references",
       [](size_t room) { return shared_references(1, false, room); }, false},
      {"binary shared values, 2-byte references",
       [](size_t room) { return shared_references(2, false, room); }, true},
      {"binary shared entries, 2-byte references",
       [](size_t room) { return shared_references(2, true, room); }, true},
      {"binary shared long string", shared_long_string, false},
      {"binary doubling arrays", [](size_t) { return doubling_arrays(40); }, false},
  };
}

}  // namespace pralix::testing
