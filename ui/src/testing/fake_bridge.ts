// A recording stand-in for the object the shell injects. Commands without an answer reject the way
// the native side answers a name it does not know, so tests see the program as it is today.

import type { BridgeArgs, PralixBridge } from '../frame/bridge';

export interface RecordedCall {
  command: string;
  args: BridgeArgs;
}

type Answer = (args: BridgeArgs) => unknown;

interface Held {
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

export class FakeBridge implements PralixBridge {
  readonly calls: RecordedCall[] = [];
  private readonly answers = new Map<string, Answer>();
  private readonly held = new Map<string, Held[]>();
  private readonly channels = new Map<number, (message: unknown) => void>();

  /** Answers every later call of the command with the value (or what the function gives). */
  answer(command: string, value: unknown): this {
    this.answers.set(command, typeof value === 'function' ? (value as Answer) : () => value);
    return this;
  }

  /** Rejects every later call of the command with the error text. */
  fail(command: string, error = `${command} failed`): this {
    return this.answer(command, () => Promise.reject(error));
  }

  /** Leaves every later call of the command outstanding until the test settles it. */
  hold(command: string): this {
    this.held.set(command, this.held.get(command) ?? []);
    this.answers.set(
      command,
      () => new Promise((resolve, reject) => this.held.get(command)!.push({ resolve, reject })),
    );
    return this;
  }

  /** Settles the oldest outstanding call of a held command. */
  settle(command: string, value: unknown, failed = false): void {
    const call = this.held.get(command)?.shift();
    if (!call) throw new Error(`no outstanding ${command} call`);
    if (failed) call.reject(value);
    else call.resolve(value);
  }

  invoke(command: string, args: BridgeArgs): Promise<unknown> {
    this.calls.push({ command, args });
    const answer = this.answers.get(command);
    if (!answer) return Promise.reject(`Command ${command} not found`);
    try {
      return Promise.resolve(answer(args));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  channel(onMessage: (message: unknown) => void): number {
    const id = this.channels.size + 1;
    this.channels.set(id, onMessage);
    return id;
  }

  /** Delivers a message on a channel the page opened. */
  send(channel: number, message: unknown): void {
    this.channels.get(channel)?.(message);
  }

  commands(): string[] {
    return this.calls.map((call) => call.command);
  }

  count(command: string): number {
    return this.calls.filter((call) => call.command === command).length;
  }

  install(): this {
    window.__PRALIX__ = this;
    return this;
  }
}
