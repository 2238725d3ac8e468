// The real window under Xvfb: a shell with the embedded front end, driven from this process.

#include "shell/shell_linux.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include "lib/bridge_key.h"
#include "lib/bridge_script.h"
#include "lib/embedded_assets.h"
#include "shell/shell_engine_linux.h"

namespace pralix {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs the main loop by hand until the condition holds, because GTK and WebKit deliver their
// callbacks only while it turns. The condition is tested before the deadline, so one that already
// holds succeeds without a turn. It may itself call run_in_page, which then waits in a nested
// loop. With a condition that is never true this is a pause during which the window keeps working.
bool wait_until(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The outcome of running an async function body in the page: its value as JSON, or the text of
// what it threw.
struct PageResult {
  // Stays false with an empty error when no answer came in time.
  bool ok = false;
  json value;
  std::string error;
};

// Makes WebKit's asynchronous call look synchronous: the callback fills state, and wait_until
// turns the main loop until it has. The body is run as that of an async function, so it may use
// both await and return. The -1 means the text ends at its NUL.
PageResult run_in_page(WebKitWebView* view, const std::string& body) {
  struct State {
    bool done = false;
    PageResult result;
  } state;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        GError* error = nullptr;
        // Returns null and sets the error when the body throws or its promise is rejected.
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          s->result.ok = true;
          // Undefined has no JSON form, so a body without a return value yields a JSON null.
          // g_free below accepts the null text.
          gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
          s->result.value = text ? json::parse(text) : json();
          g_free(text);
          g_object_unref(value);
        } else {
          s->result.error = error ? error->message : "unknown error";
          g_clear_error(&error);
        }
        s->done = true;
      },
      &state);
  // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value. The body
  // is printed to show which script got stuck.
  EXPECT_TRUE(wait_until([&] { return state.done; })) << body;
  return state.result;
}

// The folder of this run's windows' data. WebKit's network process may still write a window's
// files after the window is gone, so the folder goes only once that process has ended.
fs::path run_folder() {
  // Worked out once, so every caller gets the same path. The process id keeps runs at the same
  // time apart.
  static const fs::path folder =
      fs::temp_directory_path() / ("pralix-window-" + std::to_string(getpid()));
  return folder;
}

// A process id and the short name read from its comm file.
struct Child {
  pid_t pid;
  std::string name;
};

// This process's children, with the names the kernel gives them.
std::vector<Child> children_of_this_process() {
  std::vector<Child> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const fs::path proc = entry.path();
    // Only the entries named by digits alone are processes.
    if (proc.filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(proc / "stat"), comm(proc / "comm");
    const std::string stat_text((std::istreambuf_iterator<char>(stat)), {});
    std::string name;
    std::getline(comm, name);
    // The name stands in parentheses and may itself contain one, so the search is for the last: in
    // "42 (a) b) S 17" the fields begin after the second closing parenthesis.
    const auto after_name = stat_text.rfind(')');
    // A process that ended between the listing and the reading leaves no text here and is passed
    // over.
    if (after_name == std::string::npos) continue;
    // From the parenthesis, the state letter is two characters on and the parent's id four; stoi
    // stops at the space after it.
    if (std::stoi(stat_text.substr(after_name + 4)) != getpid()) continue;  // ") S PPID"
    found.push_back({std::stoi(proc.filename().string()), name});
  }
  return found;
}

// Gives the run a home of its own in its folder, so that the toolkits' caches and the sound
// client's runtime folder go with the run instead of staying in the user's home and /tmp.
void give_the_run_a_home() {
  // Has to run before GTK starts and before any web process is launched, since those take their
  // folders from the environment they find then.
  const fs::path home = run_folder() / "home";
  const std::pair<const char*, fs::path> places[] = {{"HOME", home},
                                                     {"XDG_CONFIG_HOME", home / "config"},
                                                     {"XDG_CACHE_HOME", home / "cache"},
                                                     {"XDG_DATA_HOME", home / "data"},
                                                     {"XDG_RUNTIME_DIR", home / "runtime"}};
  for (const auto& [name, folder] : places) {
    fs::create_directories(folder);
    // The 1 replaces a value that the caller's environment already has.
    setenv(name, folder.c_str(), 1);
  }
  // The rules for XDG_RUNTIME_DIR ask for a folder that only its owner can enter.
  fs::permissions(home / "runtime", fs::perms::owner_all);
}

// Ends the web engine's processes, as the program's own exit does, then removes the run's folder.
void end_run() {
  // waitpid returns only when the killed child is really gone, so none of them can write into the
  // folder while it is being removed.
  for (const Child& child : children_of_this_process()) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
  }
  fs::remove_all(run_folder());
}

// A page of another origin, served by this test under its own secure scheme.
void serve_foreign_page(WebKitURISchemeRequest* request, gpointer) {
  // The stream reads this array in place, without a copy, so it is static and outlives the call.
  // The length leaves out the closing NUL.
  static const char kPage[] = "<!doctype html><title>elsewhere</title><p>another origin</p>";
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  // Finishing the request took a reference of its own; this gives back the one from creating the
  // stream.
  g_object_unref(stream);
}

// Gives each test a real shell on an empty data folder named after the test. A test may destroy
// the shell and call start again to play a restart: the folder is emptied only in SetUp and
// TearDown, so what the pages stored is still there for the second shell.
class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = run_folder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    places_ = {(root_ / "data").string(), (root_ / "cache").string()};
    start();
  }
  void TearDown() override {
    // The window goes before its folder, so that it does not lose its files while in use.
    shell_.reset();
    fs::remove_all(root_);
  }

  // Builds the shell as for a real start, but with device access switched off and a recorder in
  // place of the opener, then waits for the page. The order matters: the key must exist before the
  // bridge script that carries it, and the state must be set up before the command table takes it.
  void start() {
    ShellSetup setup;
    setup.bridge_key = *bridge_key();
    // Kept because setup is moved into the shell below, while the tests still need the key to
    // forge calls.
    key_ = setup.bridge_key;
    setup.page_scripts = {bridge_script(key_, BridgeTransport::MessageHandler), opener_script()};
    setup.state = std::make_shared<AppState>();
    // The pages poll for plugged devices: the window tests reach neither a real bridge tool,
    // whose run would start its server, nor the real device daemon.
    setup.state->inspect.adb_variables.clear();
    setup.state->inspect.adb_server_port.reset();
    setup.state->inspect.usbmuxd_socket.clear();
    setup.commands = std::make_unique<CommandTable>(build_command_table(setup.state));
    // The opener only notes the address and reports success, so no outside program is started by a
    // test.
    shell_ = std::make_unique<LinuxShell>(std::move(setup), build_app_context(), places_,
                                          ShellServices{[this](const std::string& url) {
                                            opened_.push_back(url);
                                            return true;
                                          }});
    // Loading is asked first, so the script runs only once the view has stopped loading;
    // readyState then confirms that the document itself is complete.
    ASSERT_TRUE(wait_until([&] {
      return !webkit_web_view_is_loading(view()) &&
             run_in_page(view(), "return document.readyState").value == "complete";
    }));
  }

  WebKitWebView* view() const { return shell_->web_view(); }
  PageResult page(const std::string& body) { return run_in_page(view(), body); }
  std::string uri() const { return webkit_web_view_get_uri(view()); }

  // Posts straight to the message handler, as a page without the bridge object could, and reads
  // the answer's JSON text.
  PageResult post(const std::string& key, const std::string& command) {
    const std::string message =
        json{{"key", key}, {"cmd", command}, {"args", json::object()}}.dump();
    return page("return JSON.parse(await window.webkit.messageHandlers.pralix.postMessage(" +
                json(message).dump() + "))");
  }

  fs::path root_;
  ShellPlaces places_;
  std::string key_;
  std::vector<std::string> opened_;
  // Declared last, so it is destroyed first, while the opened_ list its callback writes to still
  // exists.
  std::unique_ptr<LinuxShell> shell_;
};

// Covers the page from its bytes to its window: what is served, what the script environment
// offers, printing, and the size limits.
TEST_F(ShellWindow, ShowsTheEmbeddedPageInAWindowOfTheConfiguredSize) {
  EXPECT_EQ(uri(), "pralix://localhost/index.html");
  const auto page_bytes = embedded_assets().lookup("/index.html");
  ASSERT_TRUE(page_bytes);
  const PageResult served = page("return await (await fetch('/index.html')).text()");
  ASSERT_TRUE(served.ok) << served.error;
  // The fetched text has to equal the embedded file exactly, so anything slipped into it while
  // serving would show.
  EXPECT_EQ(served.value, std::string(page_bytes->begin(), page_bytes->end()));

  const PageResult facts = page(R"(
    const script = document.querySelector('script[type=module]');
    return {
      secure: window.isSecureContext,
      media: typeof navigator.mediaDevices,
      bridge: typeof window.__PRALIX__.invoke,
      mac: /mac/i.test(navigator.userAgent),
      title: document.title,
      moduleRan: document.getElementById('root').childElementCount > 0,
      scriptType: (await fetch(script.src)).headers.get('content-type'),
      // A chunk is loaded again under a fresh address: the path is served whatever the query.
      scriptUnderQuery: await (async () => {
        const fresh = await fetch(script.src + '?retry=1');
        return fresh.headers.get('content-type') === 'text/javascript' &&
          (await fresh.text()) === (await (await fetch(script.src)).text());
      })(),
      audio: typeof new AudioContext().createStereoPanner,
      webgl: !!document.createElement('canvas').getContext('webgl'),
      clipboard: typeof navigator.clipboard?.writeText,
      fullscreen: document.fullscreenEnabled,
      policy: (await fetch('/index.html')).headers.get('content-security-policy'),
    };)");
  ASSERT_TRUE(facts.ok) << facts.error;
  // A header that was not sent reads as null, so the null policy means that no content security
  // policy goes out with the page. The mac entry is true on Linux too, since the user agent has to
  // contain that word.
  EXPECT_EQ(facts.value, (json{{"secure", true},
                               {"media", "object"},
                               {"bridge", "function"},
                               {"mac", true},
                               {"title", "Pralix"},
                               {"moduleRan", true},
                               {"scriptType", "text/javascript"},
                               {"scriptUnderQuery", true},
                               {"audio", "function"},
                               {"webgl", true},
                               {"clipboard", "function"},
                               {"fullscreen", true},
                               {"policy", nullptr}}));

  // Set from the signal handler, which runs only while wait_until turns the main loop.
  bool printed = false;
  g_signal_connect(view(), "print",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*, gpointer seen) {
                     *static_cast<bool*>(seen) = true;
                     return TRUE;  // handled here: no dialog under Xvfb
                   }),
                   &printed);
  page("window.print()");
  EXPECT_TRUE(wait_until([&] { return printed; }));

  EXPECT_STREQ(gtk_window_get_title(shell_->window()), "Pralix");
  EXPECT_TRUE(gtk_window_get_icon(shell_->window()));
  int width = 0, height = 0;
  // The size is settled with the display server after the window appears, so it is polled and not
  // read once.
  ASSERT_TRUE(wait_until([&] {
    gtk_window_get_size(shell_->window(), &width, &height);
    return width == 1100 && height == 720;
  })) << width
      << "x" << height;
  // Asks for less than the minimum. A refused resize gives no event to wait for, so a second is
  // allowed to pass before measuring.
  gtk_window_resize(shell_->window(), 400, 300);
  wait_until([] { return false; }, std::chrono::seconds(1));
  const int view_width = gtk_widget_get_allocated_width(GTK_WIDGET(view()));
  const int view_height = gtk_widget_get_allocated_height(GTK_WIDGET(view()));
  // The minimum is checked on the web view, the area the page really gets, and not on the window
  // around it.
  EXPECT_GE(view_width, 900);
  EXPECT_GE(view_height, 600);
}

TEST_F(ShellWindow, KeepsTheCachesOfADocumentViewer) {
  // The model belongs to the web context, so it is read from there and not from the view.
  EXPECT_EQ(webkit_web_context_get_cache_model(webkit_web_view_get_context(view())),
            WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

// The variables of each of this process's children that show its pages.
std::vector<std::set<std::string>> web_process_environments() {
  std::vector<std::set<std::string>> found;
  for (const Child& child : children_of_this_process()) {
    // The kernel keeps only 15 characters of a process name, so the 16 of WebKitWebProcess lose
    // the last one.
    if (child.name != "WebKitWebProces") continue;
    std::ifstream environ("/proc/" + std::to_string(child.pid) + "/environ");
    std::set<std::string>& variables = found.emplace_back();
    // The entries in environ are separated by NUL bytes, not by line feeds.
    for (std::string variable; std::getline(environ, variable, '\0');) variables.insert(variable);
  }
  return found;
}

TEST_F(ShellWindow, TheWebProcessGetsTheScriptEngineSettings) {
  const std::vector<std::set<std::string>> environments = web_process_environments();
  // Without a web process the loop below would pass with nothing checked.
  ASSERT_FALSE(environments.empty());
  for (const std::set<std::string>& variables : environments) {
    // The settings are made in main before anything starts, and reach the web process because a
    // child inherits the environment.
    EXPECT_TRUE(variables.contains("JSC_useDFGJIT=false"));
    EXPECT_TRUE(variables.contains("JSC_numberOfGCMarkers=1"));
  }
}

TEST_F(ShellWindow, AnswersOnlyCallsWithTheKey) {
  const PageResult version =
      page("return await window.__PRALIX__.invoke('plugin:app|version', {})");
  ASSERT_TRUE(version.ok) << version.error;
  EXPECT_EQ(version.value, "0.3.3");

  const PageResult stats = page("return await window.__PRALIX__.invoke('live_stats', {})");
  ASSERT_TRUE(stats.ok) << stats.error;
  EXPECT_TRUE(stats.value.is_object());

  // Collects the errors in the page so that one script covers four refusals: a command that is not
  // allowed, an address that is not allowed, a name one letter short, and a missing argument. A
  // call that was answered leaves "answered" in its place and fails the comparison.
  const PageResult refused = page(R"(
    const errors = [];
    for (const [command, args] of [['plugin:process|exit', {}],
                                   ['plugin:opener|open_url', { url: 'file:///etc/passwd' }],
                                   ['live_stat', {}],
                                   ['reveal_file', {}]]) {
      try {
        await window.__PRALIX__.invoke(command, args);
        errors.push('answered');
      } catch (error) {
        errors.push(error);
      }
    }
    return errors;)");
  ASSERT_TRUE(refused.ok) << refused.error;
  EXPECT_EQ(refused.value,
            (json{"plugin:process|exit not allowed on window main",
                  "Not allowed to open url file:///etc/passwd", "Command live_stat not found",
                  "invalid args `path` for command `reveal_file`: command reveal_file missing "
                  "required key path"}));

  std::string wrong = key_;
  // Changes one character to one that surely differs and keeps the length, so only the key's
  // content can cause the refusal.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(post(wrong, "plugin:app|version").value,
            (json{{"ok", false}, {"error", "Refused: the bridge call carries no valid key"}}));
  // The same raw path succeeds with the right key, which shows that the refusal above came from
  // the key alone.
  EXPECT_EQ(post(key_, "plugin:app|version").value, (json{{"ok", true}, {"value", "0.3.3"}}));
}

// A message nested too deeply or too large is refused before it is taken apart, whatever its
// key, as is one that is not a text or holds a NUL; the window goes on answering.
TEST_F(ShellWindow, RefusesDeepAndOversizedCallsAndGoesOnAnswering) {
  const PageResult refused = page("const key = " + json(key_).dump() + ";" + R"(
    let deep = 1;
    for (let i = 0; i < 6000; ++i) deep = [deep];
    const large = 'x'.repeat(17 * 1024 * 1024);
    const answers = [];
    for (const message of [{ key, cmd: 'live_stats', args: deep },
                           { key: 'wrong', cmd: 'live_stats', args: deep },
                           { key, cmd: 'live_stats', args: { large } }]) {
      const text = JSON.stringify(message);
      answers.push(JSON.parse(await window.webkit.messageHandlers.pralix.postMessage(text)));
    }
    // The handler takes the message's text only: the message itself is no call.
    answers.push(JSON.parse(await window.webkit.messageHandlers.pralix.postMessage(
      { key, cmd: 'plugin:app|version', args: {} })));
    // A whole call followed by a NUL, and by a NUL and more text, is no call either.
    const call = JSON.stringify({ key, cmd: 'plugin:app|version', args: {} });
    for (const text of [call + '\u0000', call + '\u0000junk']) {
      answers.push(JSON.parse(await window.webkit.messageHandlers.pralix.postMessage(text)));
    }
    return answers;)");
  ASSERT_TRUE(refused.ok) << refused.error;
  const json deep = {{"ok", false}, {"error", "Refused: the bridge call is nested too deeply"}};
  const json malformed = {{"ok", false}, {"error", "Refused: the bridge call is malformed"}};
  // The answers stand in the order of sending. The second message has a wrong key yet gets the
  // same answer as the first, which shows that depth is checked before the key.
  EXPECT_EQ(refused.value,
            (json{deep,
                  deep,
                  {{"ok", false}, {"error", "Refused: the bridge call is too large"}},
                  malformed,
                  malformed,
                  malformed}));
  EXPECT_EQ(post(key_, "plugin:app|version").value, (json{{"ok", true}, {"value", "0.3.3"}}));
}

// Each signal gets a shell of its own, so the second round also shows that a newly started shell
// takes up the handling again.
TEST_F(ShellWindow, ATerminationRequestQuitsAsClosingTheWindowDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    ASSERT_FALSE(shell_->finished());
    // If the shell did not catch the signal, its default action would end the whole test process.
    raise(signal);
    EXPECT_TRUE(wait_until([&] { return shell_->finished(); }));
    EXPECT_FALSE(shell_->restart_requested());
    // The old shell has to be gone before start opens another on the same folders.
    shell_.reset();
    start();
  }
}

TEST_F(ShellWindow, APageOfAnotherOriginGetsNoBridgeAndNoCapture) {
  // With mock devices present, a refused capture cannot be put down to a machine without a camera
  // or microphone.
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view()), TRUE);
  WebKitWebContext* context = webkit_web_view_get_context(view());
  webkit_web_context_register_uri_scheme(context, "elsewhere", serve_foreign_page, nullptr,
                                         nullptr);
  // Browsers offer mediaDevices only to secure pages, so without this the capture check below
  // would fail for the wrong reason.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "elsewhere");

  // The navigation guard keeps the page home, and keeps other origins out of its frames...
  page("location.href = 'elsewhere://host/page.html'");
  // A frame whose load was stopped stays on about:blank, which the page may read. Had the other
  // origin loaded, reading its address would throw and the catch would answer. The one second wait
  // also gives the attempt to leave the page, made just before, time to show.
  const PageResult frame = page(R"(
    const frame = document.createElement('iframe');
    frame.src = 'elsewhere://host/page.html';
    document.body.appendChild(frame);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    try {
      return frame.contentWindow.location.href;
    } catch {
      return 'another origin loaded';
    })");
  EXPECT_EQ(uri(), "pralix://localhost/index.html");
  EXPECT_EQ(frame.value, "about:blank");

  // ...and with the guard out of the way, the other page still gets nothing.
  const guint decide = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  // Picks the handler by signal and by its data pointer, the shell. The cast is needed because
  // joining two flags in C++ gives an integer.
  const auto match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
  // Exactly one handler must match; with none blocked, the guard would still stop the load below.
  ASSERT_EQ(
      g_signal_handlers_block_matched(view(), match, decide, 0, nullptr, nullptr, shell_.get()),
      1u);
  webkit_web_view_load_uri(view(), "elsewhere://host/page.html");
  // The address can change before the load ends, so both are awaited.
  ASSERT_TRUE(wait_until([&] {
    return uri() == "elsewhere://host/page.html" && !webkit_web_view_is_loading(view());
  })) << uri();
  g_signal_handlers_unblock_matched(view(), match, decide, 0, nullptr, nullptr, shell_.get());

  EXPECT_EQ(page("return typeof window.__PRALIX__").value, "undefined");
  // The call carries the right key, so only the origin of the page can be the reason for this
  // refusal.
  EXPECT_EQ(post(key_, "plugin:app|version").value,
            (json{{"ok", false}, {"error", "Refused: the page is not the application's own"}}));
  const PageResult capture = page(R"(
    try {
      await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
      return 'granted';
    } catch (error) {
      return error.name;
    })");
  EXPECT_EQ(capture.value, "NotAllowedError");
}

// The counterpart of the refusal for another origin: the same mock devices, but the application's
// own page, which has to get them without anyone answering a prompt.
TEST_F(ShellWindow, OwnPageCapturesFromMockDevices) {
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view()), TRUE);
  const PageResult capture = page(R"(
    const stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
    const kinds = stream.getTracks().map((t) => t.kind).sort();
    stream.getTracks().forEach((t) => t.stop());
    return kinds;)");
  ASSERT_TRUE(capture.ok) << capture.error;
  // The kinds are sorted in the page, so the order of the tracks does not matter.
  EXPECT_EQ(capture.value, (json{"audio", "video"}));
}

// Of the three links, only the web and mail addresses may reach the opener; the file address is
// dropped, and window.open has to give null.
TEST_F(ShellWindow, OutsideAddressesGoToTheOpenerAndNoWindowOpens) {
  const PageResult clicks = page(R"(
    const click = (href, target) => {
      const link = document.createElement('a');
      link.href = href;
      if (target) link.target = target;
      document.body.appendChild(link);
      link.click();
      link.remove();
    };
    click('https://example.com/warranty?s=1', '_blank');
    click('mailto:buyer@example.com', '_blank');
    click('file:///etc/passwd', '_blank');
    return window.open('https://example.com/popup') === null;)");
  ASSERT_TRUE(clicks.ok) << clicks.error;
  EXPECT_EQ(clicks.value, true);
  // Two addresses are expected, but the extra second that follows lets a late third one arrive and
  // fail the comparison.
  ASSERT_TRUE(wait_until([&] { return opened_.size() >= 2; }));
  wait_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/warranty?s=1",
                                               "mailto:buyer@example.com"}));
  EXPECT_EQ(uri(), "pralix://localhost/index.html");
}

TEST_F(ShellWindow, ChannelMessagesArriveInOrder) {
  // The messages gather in a window property, because each later script runs as a separate
  // function and could not see a local variable.
  const PageResult id = page(R"(
    window.received = [];
    return window.__PRALIX__.channel((message) => window.received.push(message));)");
  ASSERT_TRUE(id.ok) << id.error;
  // Sends from another thread, as a command working in the background would. The id is copied into
  // the thread.
  std::thread sender([&, channel = id.value.get<std::uint64_t>()] {
    shell_->send_channel_message(channel, R"({"event":"Started","data":{"contentLength":300}})");
    for (int i = 0; i < 3; ++i) {
      shell_->send_channel_message(channel, R"({"event":"Progress","data":{"chunkLength":100}})");
    }
    shell_->send_channel_message(channel, R"({"event":"Finished"})");
  });
  // The main loop stands still during the join, so sending must not wait for it, or both threads
  // would hang.
  sender.join();
  // One Started, three Progress and one Finished make five.
  ASSERT_TRUE(wait_until([&] { return page("return window.received.length").value == 5; }));
  EXPECT_EQ(page("return window.received.map((m) => m.event)").value,
            (json{"Started", "Progress", "Progress", "Progress", "Finished"}));
}

TEST_F(ShellWindow, FullScreenCallsNameTheMainWindow) {
  // Xvfb has no window manager to grant full screen, so the answer follows the real state.
  const PageResult calls = page(R"(
    const call = (command, args) => window.__PRALIX__.invoke('plugin:window|' + command, args)
        .then((value) => ({ value }), (error) => ({ error }));
    return [await call('set_fullscreen', { label: 'main', value: true }),
            await call('set_fullscreen', { label: 'main', value: false }),
            await call('set_fullscreen', { label: 'other', value: true }),
            await call('set_fullscreen', { label: 'main', value: 'yes' }),
            await call('is_fullscreen', { label: 'main' })];)");
  ASSERT_TRUE(calls.ok) << calls.error;
  // Read from GDK itself, so the last answer is compared with the window's real state, whichever
  // it is.
  const bool fullscreen =
      gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(shell_->window()))) &
      GDK_WINDOW_STATE_FULLSCREEN;
  // Each call was turned into a value or an error, so a rejected one does not end the list. The
  // two calls that succeed answer null.
  EXPECT_EQ(
      calls.value,
      (json{{{"value", nullptr}},
            {{"value", nullptr}},
            {{"error", "window not found"}},
            {{"error", "invalid args `value` for command `set_fullscreen`: expected a boolean"}},
            {{"value", fullscreen}}}));
}

// Plays the program's restart: the page asks for it, the shell ends, and a new one opens on the
// same folders.
TEST_F(ShellWindow, LocalStorageSurvivesARestart) {
  ASSERT_TRUE(page("localStorage.setItem('pralix.settings.v1', '{\"lang\":\"en\"}')").ok);
  const PageResult restart =
      page("return await window.__PRALIX__.invoke('plugin:process|restart', {})");
  ASSERT_TRUE(restart.ok) << restart.error;
  // Checked without waiting, so the shell must already count as finished when the page has its
  // answer.
  EXPECT_TRUE(shell_->finished());
  EXPECT_TRUE(shell_->restart_requested());
  shell_.reset();
  start();
  EXPECT_EQ(page("return localStorage.getItem('pralix.settings.v1')").value, "{\"lang\":\"en\"}");
}

TEST_F(ShellWindow, TheWindowIsPainted) {
  // A block of a colour no page uses, so its pixels prove the web view reached the screen.
  ASSERT_TRUE(page(R"(
    const block = document.createElement('div');
    block.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:100px;background:#12d4a8;z-index:9';
    document.body.appendChild(block);)")
                  .ok);
  // Lives outside the loop because the last picture is needed after it; each new try first
  // releases the one before.
  GdkPixbuf* shot = nullptr;
  ASSERT_TRUE(wait_until([&] {
    if (shot) g_object_unref(shot);
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(shell_->window()));
    shot = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                      gdk_window_get_height(window));
    // No picture could be taken yet; shot is null now, so the next try has nothing to release.
    if (!shot) return false;
    // Goes to row 50, column 100, the middle of the 200 by 100 block. The rows are stepped by the
    // row stride because they may be padded.
    const guchar* p = gdk_pixbuf_read_pixels(shot) + 50 * gdk_pixbuf_get_rowstride(shot) +
                      100 * gdk_pixbuf_get_n_channels(shot);
    return p[0] == 0x12 && p[1] == 0xd4 && p[2] == 0xa8;
  }));
  // Keeps the picture for a person to look at; the result is ignored, so a failed save does not
  // fail the test.
  gdk_pixbuf_save(shot, (fs::path(PRALIX_WINDOW_SHOT_DIR) / "window.png").c_str(), "png", nullptr,
                  nullptr);
  g_object_unref(shot);
}

}  // namespace
}  // namespace pralix

int main(int argc, char** argv) {
  pralix::set_script_engine_options();  // as the program's own start does, before any thread
  // Comes before GTK is initialised, so that the toolkits never see the user's own folders.
  pralix::give_the_run_a_home();
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init, this returns false without a display, which leaves room for a helpful
  // message.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "the window tests need a display (run them under xvfb-run)\n");
    return 1;
  }
  // The outcome is held back so that the clean-up can run after the last window is gone and before
  // the process exits.
  const int outcome = RUN_ALL_TESTS();
  pralix::end_run();
  return outcome;
}
