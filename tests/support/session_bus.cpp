/*
 * Runs a dbus-daemon of its own and puts a recording file manager on it. PrivateBus starts the
 * daemon and learns its address from the daemon's output; FakeFileManager opens a connection to
 * such an address, registers its object and then asks for the bus name. Its thread runs the main
 * loop in which method calls arrive. The handler stores the URIs of each call and then answers,
 * while the test's thread reads copies of the list under the same mutex.
 */
#include "support/session_bus.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pralix::testing {

PrivateBus::PrivateBus() {
  // Allows everything, starts no services: only what a test puts on it is there.
  const std::string config = dir_ / "bus.conf";
  write_file(config,
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
             "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
             "busconfig.dtd\">\n<busconfig><type>session</type><listen>unix:path=" +
                 (dir_ / "socket") +
                 "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                 "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  int out[2];
  // Close-on-exec keeps both pipe ends out of the daemon, and of other children started meanwhile.
  // The copy that dup2 places on the daemon's stdout does not inherit the flag and stays open.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string config_arg = "--config-file=" + config;
  // With --nofork the spawned process is the daemon itself, so pid_ is the one to signal and wait
  // for at the end.
  const char* argv[] = {"dbus-daemon", "--nofork", "--print-address=1", config_arg.c_str(),
                        nullptr};
  const int rc =
      posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the read loop: while it is open, a daemon that exits
  // without printing would never give end of file, and the read would block.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("dbus-daemon did not start");
  }
  // The daemon prints its address once it listens.
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(out[0]);
  if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

PrivateBus::~PrivateBus() {
  kill(pid_, SIGTERM);
  // Waiting reaps the child and makes sure the daemon is gone before dir_, destroyed after this
  // body, removes its socket and configuration.
  waitpid(pid_, nullptr, 0);
}

// What the test's thread and the loop's thread share. The mutex guards `calls`, which grows while
// the loop runs; the other fields get their values in the constructor.
struct FakeFileManager::State {
  Answer answer;
  GDBusConnection* bus = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  unsigned registration = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::vector<std::string>> calls;
};

namespace {

// GDBus checks incoming calls against this description before it runs the handler, so the argument
// types here must agree with the format string that unpacks them there.
constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
    "<arg type='s' name='startup_id' direction='in'/></method>"
    "</interface></node>";

void on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, void* data) {
  auto* state = static_cast<FakeFileManager::State*>(data);
  std::vector<std::string> uris;
  GVariantIter* iter = nullptr;
  const char* startup_id = nullptr;
  // "as" hands out an iterator that the handler must free, while "&s" only lends pointers into the
  // message; the URIs are therefore copied into strings.
  g_variant_get(parameters, "(as&s)", &iter, &startup_id);
  for (const char* uri; g_variant_iter_next(iter, "&s", &uri);) uris.emplace_back(uri);
  g_variant_iter_free(iter);
  {
    // Recorded before the answer goes out, also when that answer is an error, so a caller that has
    // its reply already finds its call in the list.
    std::lock_guard lock(state->mutex);
    state->calls.push_back(std::move(uris));
  }
  if (state->answer == FakeFileManager::Answer::Fails || std::string_view(method) != "ShowItems") {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                               "no window");
  } else {
    // No value stands for an empty reply, which fits a method without out arguments. Either way of
    // answering takes over the invocation, so it is not released here.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace

FakeFileManager::FakeFileManager(const std::string& bus_address, Answer answer)
    : state_(std::make_unique<State>()) {
  state_->answer = answer;
  GError* error = nullptr;
  // As a message bus connection it says Hello to the daemon while connecting, which a bus demands
  // before it accepts other calls such as RequestName.
  state_->bus = g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (state_->bus == nullptr) throw std::runtime_error(error->message);

  // Calls are delivered in the context current at registration, which the thread then runs.
  state_->context = g_main_context_new();
  state_->loop = g_main_loop_new(state_->context, FALSE);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
  g_main_context_push_thread_default(state_->context);
  state_->registration = g_dbus_connection_register_object(
      state_->bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, state_.get(),
      nullptr, nullptr);
  g_main_context_pop_thread_default(state_->context);
  // The registration holds its own reference to the interface description, so the parsed node can
  // go.
  g_dbus_node_info_unref(node);

  // The name is requested after the object is registered, so whoever finds the name also finds the
  // object. Calls that come in before the thread runs wait in the context until its loop takes
  // them.
  GVariant* reply = g_dbus_connection_call_sync(
      state_->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) throw std::runtime_error(error->message);
  g_variant_unref(reply);
  state_->thread = std::thread([loop = state_->loop] { g_main_loop_run(loop); });
}

FakeFileManager::~FakeFileManager() {
  g_main_context_invoke(
      state_->context,
      [](void* loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      state_->loop);
  // Once the thread has ended no handler can be using the state, so the object, the connection and
  // the loop are taken down only after this.
  state_->thread.join();
  g_dbus_connection_unregister_object(state_->bus, state_->registration);
  g_dbus_connection_close_sync(state_->bus, nullptr, nullptr);
  g_object_unref(state_->bus);
  g_main_loop_unref(state_->loop);
  g_main_context_unref(state_->context);
}

std::vector<std::vector<std::string>> FakeFileManager::calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

}  // namespace pralix::testing
