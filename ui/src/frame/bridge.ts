// The one object through which the page reaches the native side. The desktop shell (and the
// browser-test host) installs it as `window.__PRALIX__` before any page script runs; this module
// is its only reader, so the rest of the page never touches the global.

/** Arguments of one bridge call: a JSON object of named arguments, or raw bytes. */
export type BridgeArgs = Record<string, unknown> | Uint8Array;

/** The injected bridge object. */
export interface PralixBridge {
  /**
   * Calls a native command (a name like "device_info") or a shell plugin command
   * ("plugin:<plugin>|<command>", e.g. "plugin:opener|open_url").
   * Resolves with the parsed JSON answer; rejects with the error text (a string) exactly as the
   * native side gave it.
   */
  invoke(command: string, args: BridgeArgs): Promise<unknown>;
  /**
   * Registers an ordered event channel and returns its id. The page passes the id as the value of
   * an argument (the updater's `onEvent`); the native side delivers that channel's messages to
   * `onMessage` one by one, in the order it sent them.
   */
  channel(onMessage: (message: unknown) => void): number;
}

declare global {
  interface Window {
    __PRALIX__?: PralixBridge;
  }
}

function injected(): PralixBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__PRALIX__;
}

/** Fixed when the module loads: the shell injects the bridge before the page's scripts run. */
export const has_native_bridge: boolean = injected() !== undefined;

export const NO_BRIDGE_ERROR = 'the native bridge is not available';

/** Sends one call through the injected object; rejects with a text when there is none. */
export function bridge_invoke(command: string, args: BridgeArgs): Promise<unknown> {
  const bridge = injected();
  if (!bridge) return Promise.reject(NO_BRIDGE_ERROR);
  return bridge.invoke(command, args);
}

/** Opens an ordered event channel and answers its id, to be sent as an argument. */
export function bridge_channel(onMessage: (message: unknown) => void): number {
  const bridge = injected();
  if (!bridge) throw new Error(NO_BRIDGE_ERROR);
  return bridge.channel(onMessage);
}
