#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/https_server.h"
#include "support/minisign_tool.h"
#include "support/temp_dir.h"
#include "update/updater.h"

namespace pralix::testing {

// An update server on 127.0.0.1 with a key pair of its own, and an installed program of version
// 0.3.3 that its releases replace.
class ReleaseSite {
 public:
  static constexpr std::string_view kOldProgram = "#!/bin/sh\necho 0.3.3\n";
  static constexpr char kArchivePath[] = "/pralix-0.4.0.tar.gz";

  ReleaseSite();

  // A shell script that prints "0.4.0", long enough to arrive in several chunks.
  static std::string new_program();

  // A gzip-compressed tar that GNU tar makes of a folder below the site's folder; its path.
  std::string pack(const std::string& folder);
  // The new program alone in a folder, packed.
  std::string packed_release();
  // The archive's signature text by the site's key, in minisign's default form.
  std::string sign(const std::string& archive) const;
  // A manifest whose archive lies at kArchivePath.
  nlohmann::json manifest(std::string version, std::string signature) const;
  // Serves the manifest at "/latest.json" and the archive at kArchivePath.
  void publish(const std::string& archive, const nlohmann::json& release, bool chunked = false);

  // An updater of this site and the installed program.
  UpdaterOptions options() const;
  // The names in the installed program's folder.
  std::vector<std::string> install_folder_entries() const;

  TempDir dir;
  HttpsServer server;
  MinisignKeys keys;
  std::filesystem::path install_dir;
  std::string target;
};

}  // namespace pralix::testing
