/*
 * Builds a signed release and serves it over HTTPS for an updater that replaces an old program. A
 * test packs a release, signs the archive, puts the signature into a manifest and publishes
 * manifest and archive; the options then lead an updater to that manifest with this site's key and
 * certificate. The archive must not change between signing and publishing, or its signature no
 * longer matches.
 */
#include "support/release_site.h"

#include <stdexcept>

#include "util/spawn.h"

namespace pralix::testing {

namespace fs = std::filesystem;

ReleaseSite::ReleaseSite()
    : keys(make_minisign_keys(dir, "release")),
      install_dir(dir.path() / "install"),
      target((install_dir / "pralix").string()) {
  fs::create_directories(install_dir);
  write_file(target, kOldProgram);
  fs::permissions(target, fs::perms(0755));
}

std::string ReleaseSite::new_program() {
  // The script exits before the filler that follows, and the last '#' makes that filler a comment.
  std::string program = "#!/bin/sh\necho 0.4.0\nexit 0\n#";
  std::uint32_t x = 12345;
  for (int i = 0; i < 400000; ++i) {
    // Pseudo-random hex digits carry four bits each, so gzip cannot bring 400000 of them much
    // below 200000 bytes. The fixed seed yields the same program at each call. The product wraps
    // at 32 bits: the first x is 3554416254, whose bits 16 to 19 are 12, the digit 'c'.
    x = x * 1103515245 + 12345;
    program += "0123456789abcdef"[(x >> 16) & 15];
  }
  return program + "\n";
}

std::string ReleaseSite::pack(const std::string& folder) {
  const std::string archive = dir / (folder + ".tar.gz");
  // Packing "." from within the folder gives entry names such as "./pralix", without the folder's
  // own name. The archive lies beside the folder, so tar does not meet its own output.
  const SpawnResult run = spawn_and_collect({.program = "tar",
                                             .args = {"-czf", archive, "-C", dir / folder, "."},
                                             .limit = std::chrono::seconds(30)});
  if (!run.succeeded()) throw std::runtime_error("tar failed: " + run.out);
  return archive;
}

std::string ReleaseSite::packed_release() {
  const fs::path program = dir.write("release/pralix", new_program());
  fs::permissions(program, fs::perms(0755));
  return pack("release");
}

nlohmann::json ReleaseSite::manifest(std::string version, std::string signature) const {
  return {{"version", std::move(version)},
          {"notes", "Faster checks"},
          {"date", "2025-03-01T10:00:00Z"},
          {"url", server.url(kArchivePath)},
          {"signature", std::move(signature)}};
}

void ReleaseSite::publish(const std::string& archive, const nlohmann::json& release, bool chunked) {
  server.serve("/latest.json", {200, release.dump()});
  // The archive is read here, so a later change to the file does not reach clients until it is
  // published again. Only the archive can be chunked; the manifest goes with its length.
  server.serve(kArchivePath, {200, read_file(archive), chunked});
}

UpdaterOptions ReleaseSite::options() const {
  // Deadlines well inside a test's own time limit, so that a server that stops answering fails
  // the test with the updater's message rather than leaving it to hang.
  return {.endpoints = {server.url("/latest.json")},
          .public_key = keys.setting,
          .current_version = "0.3.3",
          .install_target = target,
          .tls_database = server.trust(),
          .check_deadline = std::chrono::seconds(20),
          .download_deadline = std::chrono::seconds(40)};
}

std::string ReleaseSite::sign(const std::string& archive) const {
  return minisign_sign(keys, archive, "pralix", MinisignForm::Prehashed);
}

std::vector<std::string> ReleaseSite::install_folder_entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(install_dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace pralix::testing
