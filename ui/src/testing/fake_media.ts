// Stand-ins for the web view's audio graph, capture devices and animation frames, recording what
// the hands-on tests ask of them.

import { vi } from 'vitest';

export class FakeNode {
  readonly links: { to: FakeNode; input: number }[] = [];
  constructor(readonly kind: string) {}
  connect(to: FakeNode, _output = 0, input = 0): FakeNode {
    this.links.push({ to, input });
    return to;
  }
}

type Automation = [method: string, value: number, time: number];

export class FakeOscillator extends FakeNode {
  type = 'square';
  frequency = { value: 0 };
  started: number | null = null;
  stopped: number | null = null;
  constructor() {
    super('oscillator');
  }
  start(t: number) {
    this.started = t;
  }
  stop(t: number) {
    this.stopped = t;
  }
}

export class FakeGain extends FakeNode {
  readonly automation: Automation[] = [];
  gain = {
    setValueAtTime: (v: number, t: number) => this.automation.push(['set', v, t]),
    exponentialRampToValueAtTime: (v: number, t: number) => this.automation.push(['ramp', v, t]),
  };
  constructor() {
    super('gain');
  }
}

export class FakeAudioContext {
  static made: FakeAudioContext[] = [];
  /** What every analyser reads: each sample of the window has this value. */
  static sample = 0;
  static stereo = true;
  currentTime = 10;
  closed = false;
  readonly destination = new FakeNode('destination');
  readonly oscillators: FakeOscillator[] = [];
  readonly sources: MediaStream[] = [];

  constructor() {
    FakeAudioContext.made.push(this);
    if (!FakeAudioContext.stereo) (this as { createStereoPanner?: unknown }).createStereoPanner = undefined;
  }
  createOscillator() {
    const node = new FakeOscillator();
    this.oscillators.push(node);
    return node;
  }
  createGain() {
    return new FakeGain();
  }
  createStereoPanner() {
    return Object.assign(new FakeNode('panner'), { pan: { value: NaN } });
  }
  createChannelMerger() {
    return new FakeNode('merger');
  }
  createAnalyser() {
    return Object.assign(new FakeNode('analyser'), {
      fftSize: 2048,
      getFloatTimeDomainData: (into: Float32Array) => into.fill(FakeAudioContext.sample),
    });
  }
  createMediaStreamSource(stream: MediaStream) {
    this.sources.push(stream);
    return new FakeNode('source');
  }
  close() {
    this.closed = true;
    return Promise.resolve();
  }
}

export class FakeTrack {
  stopped = false;
  stop() {
    this.stopped = true;
  }
}

export function fake_stream(): MediaStream & { track: FakeTrack } {
  const track = new FakeTrack();
  return { track, getTracks: () => [track] } as unknown as MediaStream & { track: FakeTrack };
}

interface Request {
  constraints: MediaStreamConstraints;
  grant(): MediaStream & { track: FakeTrack };
  /** Fails the request with an error of that name; by default the user's refusal. */
  refuse(name?: string): void;
}

/** Capture devices whose every request waits until the test grants or refuses it. */
export class FakeMediaDevices {
  readonly requests: Request[] = [];
  cameras = 1;

  getUserMedia = (constraints: MediaStreamConstraints) =>
    new Promise<MediaStream>((resolve, reject) => {
      this.requests.push({
        constraints,
        grant: () => {
          const stream = fake_stream();
          resolve(stream);
          return stream;
        },
        refuse: (name = 'NotAllowedError') => reject(new DOMException('refused', name)),
      });
    });

  enumerateDevices = () =>
    Promise.resolve(Array.from({ length: this.cameras }, () => ({ kind: 'videoinput' }) as MediaDeviceInfo));

  last(): Request {
    const request = this.requests.at(-1);
    if (!request) throw new Error('no capture request');
    return request;
  }
}

/** Animation frames that run only when the test asks. */
export class FakeFrames {
  private pending = new Map<number, FrameRequestCallback>();
  private next = 1;
  cancelled: number[] = [];

  install(): this {
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      this.pending.set(this.next, callback);
      return this.next++;
    });
    vi.stubGlobal('cancelAnimationFrame', (id: number) => {
      this.cancelled.push(id);
      this.pending.delete(id);
    });
    return this;
  }

  run(): void {
    const due = [...this.pending.values()];
    this.pending.clear();
    due.forEach((callback) => callback(0));
  }

  get waiting(): number {
    return this.pending.size;
  }
}

/** Installs the fake audio context and capture devices; `vi.unstubAllGlobals` removes them. */
export function install_media(): { devices: FakeMediaDevices; frames: FakeFrames } {
  FakeAudioContext.made = [];
  FakeAudioContext.sample = 0;
  FakeAudioContext.stereo = true;
  vi.stubGlobal('AudioContext', FakeAudioContext);
  const devices = new FakeMediaDevices();
  Object.defineProperty(navigator, 'mediaDevices', { value: devices, configurable: true });
  return { devices, frames: new FakeFrames().install() };
}

export function remove_media(): void {
  Object.defineProperty(navigator, 'mediaDevices', { value: undefined, configurable: true });
}
