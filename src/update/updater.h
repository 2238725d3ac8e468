#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "update/manifest.h"
#include "update/outcome.h"
#include "update/update_record.h"

typedef struct _GTlsDatabase GTlsDatabase;

namespace pralix {

struct UpdaterOptions {
  std::vector<std::string> endpoints;  // manifest addresses, HTTPS only, tried in order
  std::string public_key;              // base64 of a minisign public-key file
  std::string current_version;         // the running program's semantic version
  std::string install_target;          // the executable that an update replaces
  // Whom HTTPS trusts; null means the system's authorities. Only tests give their own.
  GTlsDatabase* tls_database = nullptr;
  // How long a check (every endpoint together) and an archive's download may take as a whole,
  // beside the limit on each read. Tests shorten them.
  std::chrono::milliseconds check_deadline = std::chrono::seconds(30);
  std::chrono::milliseconds download_deadline = std::chrono::minutes(10);
};

// The server answered that no newer release exists.
struct NoUpdate {};
using UpdateCheck = std::variant<NoUpdate, UpdateRecord, UpdateError>;

// Receives each download event's JSON text, in order, on the downloading thread.
using UpdateEventSink = std::function<void(std::string event_json)>;

// The self-updater. Both calls block on the network, so the shell runs them off its main thread.
class Updater {
 public:
  explicit Updater(UpdaterOptions options);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Fetches the release manifest. A release newer than the current version is kept as pending
  // under a fresh id and answered; an answer of 204, or a release that is not newer, is
  // NoUpdate; an unreachable server or an unusable manifest is an error.
  UpdateCheck check();

  // Downloads the pending release's archive, reporting Started, Progress per chunk and Finished,
  // then checks its signature, unpacks the program and only then replaces the install target.
  // Nothing when installed, else why not; the installed program is then unchanged.
  std::optional<UpdateError> download_and_install(std::uint64_t rid,
                                                  const UpdateEventSink& on_event);

 private:
  UpdaterOptions options_;
  std::mutex mutex_;  // guards the pending releases
  std::map<std::uint64_t, ReleaseManifest> pending_;
  std::uint64_t next_rid_ = 1;
  std::mutex install_mutex_;  // one download and install at a time
};

// Writes the program to a new file beside the target, with the target's permission bits, and
// renames it over the target; the target is untouched on any failure.
std::optional<UpdateError> replace_executable(const std::string& target,
                                              std::span<const std::uint8_t> program);

}  // namespace pralix
