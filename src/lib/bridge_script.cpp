/*
 * Builds the JavaScript through which a page talks to its host. The templates hold placeholders:
 * bridge_script picks one transport, sets it into the bridge body and writes the key last. In the
 * page, `invoke` posts a message through the transport and settles its promise from the answer,
 * while `channel` hands out ids under which later messages are delivered. The opener's script
 * sends its links through that same `invoke`.
 */
#include "lib/bridge_script.h"

#include "util/json_writer.h"

namespace pralix {
namespace {

// One enclosing function keeps `key` and `transport` out of the page's global names, and the
// transport code can read `key` because it is inserted in that same function. A Uint8Array is
// turned into a plain array of numbers, since JSON.stringify would write it as an object with
// index names. `__deliver` must be defined before the freeze, after which no property can be
// added.
constexpr std::string_view kBridge = R"js((() => {
  'use strict';
  const key = @KEY@;
  const transport = @TRANSPORT@;
  const channels = new Map();
  let nextChannel = 1;
  let listening = false;
  const deliver = (id, message) => {
    const onMessage = channels.get(id);
    if (onMessage) onMessage(message);
  };
  const bridge = {
    invoke(command, args) {
      const message = { key, cmd: String(command) };
      if (args instanceof Uint8Array) message.bytes = Array.from(args);
      else message.args = args === undefined ? {} : args;
      return transport.post(message).then((answer) =>
        answer.ok ? answer.value : Promise.reject(answer.error));
    },
    channel(onMessage) {
      const id = nextChannel++;
      channels.set(id, onMessage);
      if (!listening) {
        listening = true;
        transport.listen(deliver);
      }
      return id;
    },
  };
  Object.defineProperty(bridge, '__deliver', { value: deliver });
  Object.defineProperty(window, '__PRALIX__', { value: Object.freeze(bridge) });
})();
)js";

// A value JSON cannot hold goes as an empty text, which the host refuses as malformed.
constexpr std::string_view kMessageHandler = R"js(((handler) => ({
    post: (message) => {
      let text = '';
      try {
        text = JSON.stringify(message) ?? '';
      } catch {}
      return handler.postMessage(text).then((answer) => JSON.parse(answer));
    },
    listen: () => {},
  }))(window.webkit.messageHandlers.pralix))js";

// A read may end inside a line or inside a character, so the decoder runs in stream mode and text
// waits in `buffered` for its newline: after '{"id":1,"message":2}\n{"id' the first line is
// delivered and '{"id' stays. The loop handles several lines from one read, and empty lines are
// skipped.
constexpr std::string_view kHttp = R"js(({
    post: (message) => fetch(@INVOKE@, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(message),
    }).then(async (response) => {
      const text = await response.text();
      return response.ok ? { ok: true, value: JSON.parse(text) } : { ok: false, error: text };
    }),
    listen: async (deliver) => {
      const response = await fetch(@CHANNEL@, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ key }),
      });
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      let buffered = '';
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return;
        buffered += decoder.decode(value, { stream: true });
        let end;
        while ((end = buffered.indexOf('\n')) >= 0) {
          const line = buffered.slice(0, end);
          buffered = buffered.slice(end + 1);
          if (line) {
            const { id, message } = JSON.parse(line);
            deliver(id, message);
          }
        }
      }
    },
  }))js";

// Clicks the page has already handled are left alone, as are addresses whose scheme is not listed.
// preventDefault comes only after those checks, so a link that is not taken over keeps its normal
// behaviour. The bridge must be installed by the time of a click.
constexpr std::string_view kOpener = R"js((() => {
  'use strict';
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || !(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.__PRALIX__.invoke('plugin:opener|open_url', { url: link.href });
  });
})();
)js";

// The search goes on behind the inserted value, so a value that contains the placeholder itself
// cannot cause an endless loop.
std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

}  // namespace

std::string bridge_script(std::string_view key, BridgeTransport transport) {
  std::string transport_code;
  if (transport == BridgeTransport::MessageHandler) {
    transport_code = kMessageHandler;
  } else {
    // to_json supplies the quotes and escapes, which is why the templates write the placeholders
    // bare.
    transport_code = replace_all(std::string(kHttp), "@INVOKE@", to_json(kInvokePath));
    transport_code = replace_all(std::move(transport_code), "@CHANNEL@", to_json(kChannelPath));
  }
  // The key goes in last because its alphabet includes "@" and capitals: no later replacement can
  // then mistake part of the key for a placeholder.
  std::string script = replace_all(std::string(kBridge), "@TRANSPORT@", transport_code);
  return replace_all(std::move(script), "@KEY@", to_json(key));
}

std::string opener_script() {
  return std::string(kOpener);
}

}  // namespace pralix
