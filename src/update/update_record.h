#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "update/manifest.h"
#include "util/json_writer.h"

namespace pralix {

// What the updater's check answers the page when a newer release is offered; `rid` names the
// pending release for the download that may follow.
struct UpdateRecord {
  std::uint64_t rid = 0;
  std::string current_version;
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;  // the release notes
  nlohmann::json raw_json;
};

UpdateRecord make_update_record(std::uint64_t rid, std::string current_version,
                                const ReleaseManifest& release);

// Keys as the page reads them: rid, currentVersion, version, date, body, rawJson.
void write(JsonWriter& w, const UpdateRecord& record);

// The download's events, in the order sent: one "Started" with the length in bytes (null when
// the server tells none), one "Progress" per received chunk, one "Finished".
std::string started_event(std::optional<std::uint64_t> content_length);
std::string progress_event(std::uint64_t chunk_length);
std::string finished_event();

}  // namespace pralix
