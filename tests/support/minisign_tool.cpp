/*
 * Makes key pairs and signatures by running the minisign program and reading back the files it
 * writes. The key pair comes first, as signing needs its secret file. Both steps go through one
 * runner that throws when the program fails, so no result is read after a failed run.
 */
#include "support/minisign_tool.h"

#include <glib.h>

#include <stdexcept>

#include "util/spawn.h"

namespace pralix::testing {
namespace {

void run_minisign(std::vector<std::string> args) {
  const SpawnResult run = spawn_and_collect(
      {.program = "minisign", .args = std::move(args), .limit = std::chrono::seconds(30)});
  if (!run.succeeded()) throw std::runtime_error("minisign failed: " + run.out);
}

}  // namespace

MinisignKeys make_minisign_keys(const TempDir& dir, std::string_view name) {
  MinisignKeys keys{dir / (std::string(name) + ".pub"), dir / (std::string(name) + ".key")};
  // -W leaves the secret key without a password, so the tool has none to prompt for; -f overwrites
  // key files of the same name.
  run_minisign({"-G", "-W", "-f", "-p", keys.public_file, "-s", keys.secret_file});
  keys.public_text = read_file(keys.public_file);
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(keys.public_text.data()),
                                  keys.public_text.size());
  keys.setting = base64;
  g_free(base64);
  return keys;
}

std::string minisign_sign(const MinisignKeys& keys, const std::string& file,
                          std::string_view trusted_comment, MinisignForm form) {
  const std::string signature = file + ".minisig";
  std::vector<std::string> args{"-S",      "-s", keys.secret_file,
                                "-m",      file, "-x",
                                signature, "-t", std::string(trusted_comment)};
  if (form == MinisignForm::Legacy) args.push_back("-l");
  run_minisign(std::move(args));
  return read_file(signature);
}

}  // namespace pralix::testing
