#include "support/usbmuxd_standin.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace pralix::testing {

UsbmuxdStandIn::UsbmuxdStandIn(const nlohmann::json& config) {
  const std::string config_file = dir_ / "config.json";
  write_file(config_file, config.dump());
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // One certificate folder for the whole build: making the sets is the slow part of a start.
  std::string argv_words[] = {
      PRALIX_PYTHON3, PRALIX_STANDIN_LAUNCHER, "--dir", dir_ / "run", "--config", config_file,
      "--certs",      PRALIX_STANDIN_CERTS};
  // These pointers lead into `argv_words`, which therefore has to outlive the spawn call.
  std::vector<char*> argv;
  for (auto& word : argv_words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::filesystem::create_directory(dir_.path() / "run");
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  // The write end stays open for as long as the object lives, since closing it is what ends the
  // child's input. Close-on-exec keeps it out of other spawned programs, which would otherwise
  // hold that input open.
  stdin_ = in[1];
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("the stand-in did not start");
  }
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const nlohmann::json paths = nlohmann::json::parse(line, nullptr, false);
  if (!paths.is_object() || !paths.contains("socket")) {
    throw std::runtime_error("the stand-in printed no socket: " + line);
  }
  socket_ = paths["socket"];
  record_ = paths["record"];
  certs_ = paths["certs"];
}

UsbmuxdStandIn::~UsbmuxdStandIn() {
  if (stdin_ >= 0) close(stdin_);  // it stops when its input ends
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting here means the child writes nothing more to the record while it is copied below.
    waitpid(pid_, nullptr, 0);
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!record_.empty() && test) {
    // The error code overloads report failures without throwing, so a failed copy does not throw
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::create_directories(PRALIX_STANDIN_TRANSCRIPTS, ignored);
    std::filesystem::copy_file(
        record_,
        std::filesystem::path(PRALIX_STANDIN_TRANSCRIPTS) /
            (std::string(test->test_suite_name()) + "." + test->name() + ".jsonl"),
        std::filesystem::copy_options::overwrite_existing, ignored);
  }
}

devicelink::UsbmuxdAddress UsbmuxdStandIn::address() const {
  return {devicelink::UsbmuxdAddress::UnixSocket{socket_}};
}

// Reads the file anew on each call, one JSON value per line; a line that does not parse throws.
std::vector<nlohmann::json> UsbmuxdStandIn::record() const {
  std::vector<nlohmann::json> entries;
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) entries.push_back(nlohmann::json::parse(line));
  return entries;
}

std::vector<nlohmann::json> UsbmuxdStandIn::messages(const std::string& channel,
                                                     const std::string& direction) const {
  std::vector<nlohmann::json> found;
  for (auto& entry : record()) {
    // An entry lacking one of the two fields counts as having an empty one, so it is passed over
    // instead of throwing.
    if (entry.value("channel", "") == channel && entry.value("dir", "") == direction) {
      found.push_back(std::move(entry));
    }
  }
  return found;
}

std::vector<std::uint8_t> UsbmuxdStandIn::certificate_der(const std::string& set,
                                                          const std::string& name) const {
  // Set "sha256" and name "root" lead to sha256/root.pem below the certificate folder. The BIO
  // reads `pem` in place, so the string must live until the certificate is parsed.
  const std::string pem = read_file(std::filesystem::path(certs_) / set / (name + ".pem"));
  BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!certificate) throw std::runtime_error("no certificate " + set + "/" + name);
  unsigned char* der = nullptr;
  // Given a null pointer, OpenSSL allocates the output itself, hence the copy into the vector and
  // the separate free.
  const int size = i2d_X509(certificate, &der);
  std::vector<std::uint8_t> bytes(der, der + size);
  OPENSSL_free(der);
  X509_free(certificate);
  return bytes;
}

}  // namespace pralix::testing
