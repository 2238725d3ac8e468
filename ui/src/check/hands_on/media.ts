// The web view's audio and capture facilities as the tests use them, with the older WebKit forms
// where a facility came late (the prefixed audio context, no stereo panner, byte samples only).

type AudioContextClass = typeof AudioContext;

export function new_audio_context(): AudioContext | null {
  const w = window as { AudioContext?: AudioContextClass; webkitAudioContext?: AudioContextClass };
  const Context = w.AudioContext ?? w.webkitAudioContext;
  return Context ? new Context() : null;
}

/** Closes a context; one that is already closed is left alone. */
export function close_audio(context: AudioContext | null): void {
  context?.close().catch(() => {});
}

export function stop_stream(stream: MediaStream | null): void {
  stream?.getTracks().forEach((track) => track.stop());
}

export type CaptureKind = 'mic' | 'camera';

const FAILURE_TEXTS: Readonly<Record<CaptureKind, { missing: string; refused: string; unopened: string }>> = {
  mic: { missing: 't.mic.none', refused: 't.mic.denied', unopened: 't.mic.busy' },
  camera: { missing: 't.camera.none', refused: 't.camera.denied', unopened: 't.camera.busy' },
};

/**
 * The key of the card that says why a capture request failed, by the error's name: no such
 * device, no permission, or a device that could not be opened (held by another program, or no
 * capture at all in this web view).
 */
export function capture_failure_key(kind: CaptureKind, error: unknown): string {
  const name = typeof error === 'object' && error !== null && 'name' in error ? error.name : undefined;
  const texts = FAILURE_TEXTS[kind];
  switch (name) {
    case 'NotFoundError':
    case 'OverconstrainedError':
      return texts.missing;
    case 'NotAllowedError':
    case 'SecurityError':
      return texts.refused;
    default:
      return texts.unopened;
  }
}

export type Side = 'left' | 'right' | 'both';

export const TONES: Readonly<Record<Side, { hz: number; pan: number }>> = {
  left: { hz: 440, pan: -1 },
  right: { hz: 660, pan: 1 },
  both: { hz: 550, pan: 0 },
};

/** Sends `node` to the output at the stereo position `pan` (−1 left, 0 centre, +1 right). */
function to_output(context: AudioContext, node: AudioNode, pan: number): void {
  if (typeof context.createStereoPanner === 'function') {
    const panner = context.createStereoPanner();
    panner.pan.value = pan;
    node.connect(panner);
    panner.connect(context.destination);
    return;
  }
  const merger = context.createChannelMerger(2);
  if (pan <= 0) node.connect(merger, 0, 0);
  if (pan >= 0) node.connect(merger, 0, 1);
  merger.connect(context.destination);
}

/** One sine tone of about a second that swells and fades, on the given side. */
export function play_tone(context: AudioContext, side: Side): void {
  const { hz, pan } = TONES[side];
  const t = context.currentTime;
  const oscillator = context.createOscillator();
  oscillator.type = 'sine';
  oscillator.frequency.value = hz;
  const gain = context.createGain();
  gain.gain.setValueAtTime(0.0001, t);
  gain.gain.exponentialRampToValueAtTime(0.4, t + 0.05);
  gain.gain.exponentialRampToValueAtTime(0.0001, t + 1.1);
  oscillator.connect(gain);
  to_output(context, gain, pan);
  oscillator.start(t);
  oscillator.stop(t + 1.2);
}

/** The loudness above which the microphone counts as having heard something. */
export const HEARD_RMS = 0.03;

export function rms(samples: ArrayLike<number>): number {
  let sum = 0;
  for (let i = 0; i < samples.length; i++) sum += samples[i]! * samples[i]!;
  return samples.length === 0 ? 0 : Math.sqrt(sum / samples.length);
}

/** The meter's fill, 0 to 1. */
export const mic_level = (loudness: number): number => Math.min(1, loudness * 6);

/** The analyser's newest samples as floats from −1 to 1. */
export function read_samples(analyser: AnalyserNode, into: Float32Array<ArrayBuffer>): Float32Array<ArrayBuffer> {
  if (typeof analyser.getFloatTimeDomainData === 'function') {
    analyser.getFloatTimeDomainData(into);
    return into;
  }
  const bytes = new Uint8Array(into.length);
  analyser.getByteTimeDomainData(bytes);
  bytes.forEach((b, i) => (into[i] = (b - 128) / 128));
  return into;
}
