/*
 * Builds the JSON that the updater sends the page: the record of an offered release and the events
 * of its download. The events with a payload share event_with_data, and each function returns one
 * complete JSON text, apart from write, which adds its object to the caller's writer.
 */
#include "update/update_record.h"

namespace pralix {
namespace {

// For progress_event(500) the text is {"event":"Progress","data":{"chunkLength":500}}.
template <class T>
std::string event_with_data(std::string_view event, std::string_view key, const T& value) {
  JsonWriter w;
  w.begin_object();
  w.field("event", event);
  w.key("data");
  w.begin_object();
  w.field(key, value);
  w.end_object();
  w.end_object();
  return w.take();
}

}  // namespace

UpdateRecord make_update_record(std::uint64_t rid, std::string current_version,
                                const ReleaseManifest& release) {
  // The values follow the member order of UpdateRecord. Date and notes have the same type, so
  // swapping them would still compile. They are copied, which lets the caller move `release` away
  // afterwards.
  return {rid,        std::move(current_version), release.version, release.date, release.notes,
          release.raw};
}

void write(JsonWriter& w, const UpdateRecord& record) {
  w.begin_object();
  w.field("rid", record.rid)
      .field("currentVersion", record.current_version)
      .field("version", record.version)
      .field("date", record.date)
      .field("body", record.body)
      .field("rawJson", record.raw_json);
  w.end_object();
}

std::string started_event(std::optional<std::uint64_t> content_length) {
  return event_with_data("Started", "contentLength", content_length);
}

std::string progress_event(std::uint64_t chunk_length) {
  return event_with_data("Progress", "chunkLength", chunk_length);
}

std::string finished_event() {
  JsonWriter w;
  w.begin_object();
  w.field("event", "Finished");
  w.end_object();
  return w.take();
}

}  // namespace pralix
