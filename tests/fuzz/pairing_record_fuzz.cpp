#include "devicelink/pairing_record.h"
#include "plist/codec.h"

using namespace pralix;
using namespace pralix::devicelink;

namespace {

// The record's field holds the first entry of the key, as the list has it.
template <class T, class Field>
void check_field(const plist::Dictionary& list, const char* key, const Field& field) {
  const T* stored = list.get<T>(key);
  if (!stored || !(T(field) == *stored)) std::abort();
}

}  // namespace

// A record read from the bytes holds what their list holds under its keys; when the list cannot
// be read, neither can the record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = parse_pairing_record(std::span(data, size));
  plist::Value list;
  try {
    list = plist::read_plist(std::span(data, size));
  } catch (const plist::Error&) {
    if (record) std::abort();
    return 0;
  }
  if (!record) return 0;
  const auto& dictionary = *list.get_if<plist::Dictionary>();
  check_field<plist::Bytes>(dictionary, "HostPrivateKey", record->HostPrivateKey);
  check_field<plist::Bytes>(dictionary, "RootPrivateKey", record->RootPrivateKey);
  check_field<std::string>(dictionary, "SystemBUID", record->SystemBUID);
  check_field<std::string>(dictionary, "HostID", record->HostID);
  check_field<std::string>(dictionary, "WiFiMACAddress", record->WiFiMACAddress);
  if (record->EscrowBag.has_value() != (dictionary.find("EscrowBag") != nullptr)) std::abort();
  if (record->UDID.has_value() != (dictionary.find("UDID") != nullptr)) std::abort();
  return 0;
}
