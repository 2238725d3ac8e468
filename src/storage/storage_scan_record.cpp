/*
 * Writes each scan record as one JSON object whose keys are spelled like the struct's fields.
 */
#include "storage/storage_scan_record.h"

namespace pralix {

void write(JsonWriter& w, const StorageCategory& c) {
  w.begin_object();
  w.field("id", c.id).field("bytes", c.bytes).field("partial", c.partial);
  w.end_object();
}

void write(JsonWriter& w, const LargeFile& f) {
  w.begin_object();
  w.field("path", f.path).field("name", f.name).field("bytes", f.bytes);
  // A missing time is passed on as an empty optional, not as 0, which would read as the epoch
  // itself.
  w.field("modified", f.modified);
  w.end_object();
}

void write(JsonWriter& w, const StorageScan& s) {
  w.begin_object();
  w.field("total_bytes", s.total_bytes)
      .field("free_bytes", s.free_bytes)
      .field("fs_free_bytes", s.fs_free_bytes);
  w.field("categories", s.categories).field("large_files", s.large_files).field("ms", s.ms);
  w.end_object();
}

}  // namespace pralix
