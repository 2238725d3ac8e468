import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import { FakeAudioContext, FakeGain, type FakeMediaDevices, type FakeFrames, type FakeNode, remove_media, install_media } from '../../testing/fake_media';
import { button, click, from_outside, mount, settle, type Mounted } from '../../testing/render';
import type { TestOutcome } from '../../shared/report';
import { CameraTest } from './CameraTest';
import { MicTest } from './MicTest';
import { SpeakerTest } from './SpeakerTest';

let shown: Mounted | undefined;
let devices: FakeMediaDevices;
let frames: FakeFrames;
const done = (_: TestOutcome) => {};

function show(element: ReactElement): HTMLElement {
  shown = mount(element);
  return shown.host;
}

function unmount() {
  shown!.unmount();
  shown = undefined;
}

const passed = (host: HTMLElement) => button(host, 'Passed');

beforeEach(() => {
  set_language('en');
  ({ devices, frames } = install_media());
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  set_language('vi');
  vi.unstubAllGlobals();
  remove_media();
});

/** The kinds of the nodes from `node` to the output, following first links. */
function path_to_output(node: FakeNode): string[] {
  const path = [node.kind];
  for (let at = node; at.links.length > 0; ) {
    at = at.links[0]!.to;
    path.push(at.kind);
  }
  return path;
}

describe('speaker test', () => {
  it.each([
    ['Play left', 440, -1],
    ['Play right', 660, 1],
    ['Play both', 550, 0],
  ])('%s plays a sine of %d Hz panned to %d that swells and fades within 1.2 s', (name, hz, pan) => {
    const host = show(<SpeakerTest done={done} />);
    click(button(host, name));
    const [context] = FakeAudioContext.made;
    const [tone] = context!.oscillators;
    expect([tone!.type, tone!.frequency.value, tone!.started, tone!.stopped]).toEqual(['sine', hz, 10, 11.2]);
    expect(path_to_output(tone!)).toEqual(['oscillator', 'gain', 'panner', 'destination']);
    const gain = tone!.links[0]!.to as FakeGain;
    expect(gain.automation).toEqual([
      ['set', 0.0001, 10],
      ['ramp', 0.4, 10.05],
      ['ramp', 0.0001, 11.1],
    ]);
    expect((gain.links[0]!.to as FakeNode & { pan: { value: number } }).pan.value).toBe(pan);
  });

  it.each([
    [['Play both'], true],
    [['Play left', 'Play both'], true],
    [['Play left', 'Play right'], false],
  ])('after %j keeps Passed disabled: %s', (presses, disabled) => {
    const host = show(<SpeakerTest done={done} />);
    presses.forEach((name) => click(button(host, name)));
    expect(passed(host).disabled).toBe(disabled);
    expect(presses.every((name) => button(host, name).getAttribute('aria-pressed') === 'true')).toBe(true);
  });

  it('makes one audio context for every press and closes it when it goes away', () => {
    const host = show(<SpeakerTest done={done} />);
    click(button(host, 'Play left'));
    click(button(host, 'Play left'));
    expect(FakeAudioContext.made.map((c) => c.oscillators.length)).toEqual([2]);
    unmount();
    expect(FakeAudioContext.made[0]!.closed).toBe(true);
  });

  it('puts the tone on one channel where the web view has no stereo panner', () => {
    FakeAudioContext.stereo = false;
    const host = show(<SpeakerTest done={done} />);
    click(button(host, 'Play right'));
    click(button(host, 'Play both'));
    const [right, both] = FakeAudioContext.made[0]!.oscillators.map((o) => o.links[0]!.to);
    expect(right!.links.map((l) => [l.to.kind, l.input])).toEqual([['merger', 1]]);
    expect(both!.links.map((l) => [l.to.kind, l.input])).toEqual([['merger', 0], ['merger', 1]]);
  });

  it('counts no side as played when no sound can be made', () => {
    vi.stubGlobal('AudioContext', undefined);
    const host = show(<SpeakerTest done={done} />);
    click(button(host, 'Play left'));
    click(button(host, 'Play right'));
    expect(passed(host).disabled).toBe(true);
  });
});

describe('microphone test', () => {
  const level = (host: HTMLElement) => host.querySelector<HTMLElement>('[data-testid=mic-level]')?.style.width;
  const status = (host: HTMLElement) => host.querySelector('.st')?.textContent;

  async function granted(): Promise<{ host: HTMLElement; stream: ReturnType<ReturnType<FakeMediaDevices['last']>['grant']> }> {
    const host = show(<MicTest done={done} />);
    expect(devices.last().constraints).toEqual({ audio: true, video: false });
    const stream = devices.last().grant();
    await settle();
    return { host, stream };
  }

  function frame(sample: number) {
    FakeAudioContext.sample = sample;
    from_outside(() => frames.run());
  }

  it('follows the level and hears a sound above 0.03 once, for good', async () => {
    const { host } = await granted();
    expect([level(host), status(host), passed(host).disabled]).toEqual(['0%', 'Waiting for sound…', true]);
    frame(0.03);
    expect([level(host), status(host)]).toEqual(['18%', 'Waiting for sound…']);
    frame(0.0301);
    expect([level(host), status(host), passed(host).disabled]).toEqual(['18%', 'Sound detected', false]);
    frame(0.5);
    expect(level(host)).toBe('100%');
    frame(0);
    expect([level(host), status(host)]).toEqual(['0%', 'Sound detected']);
    expect(FakeAudioContext.made[0]!.sources).toHaveLength(1);
  });

  it('shows the warning card when the microphone is refused', async () => {
    const host = show(<MicTest done={done} />);
    devices.last().refuse();
    await settle();
    expect([host.querySelector('.card.warn')?.textContent, level(host), passed(host).disabled]).toEqual([
      'No mic permission. Allow it in Settings, or skip.',
      undefined,
      true,
    ]);
  });


  it('releases the microphone, the frame loop and the audio context when it goes away', async () => {
    const { stream } = await granted();
    expect(frames.waiting).toBe(1);
    unmount();
    expect([stream.track.stopped, FakeAudioContext.made[0]!.closed, frames.waiting]).toEqual([true, true, 0]);
  });

  it('closes a microphone granted only after the test went away', async () => {
    show(<MicTest done={done} />);
    unmount();
    const stream = devices.last().grant();
    await settle();
    expect([stream.track.stopped, FakeAudioContext.made]).toEqual([true, []]);
  });
});

describe('a microphone or camera that cannot be had', () => {
  const card = (host: HTMLElement) => host.querySelector('.card.warn')?.textContent;
  const MIC_BUSY = "Couldn't open the microphone. Close other programs using it, or skip.";
  const CAMERA_BUSY = "Couldn't open the camera. Close other programs using it, or skip.";
  const tests = [() => <MicTest done={done} />, () => <CameraTest done={done} />];

  it.each([
    ['NotFoundError', 'No microphone was found.', 'No camera was found.'],
    ['OverconstrainedError', 'No microphone was found.', 'No camera was found.'],
    ['NotAllowedError', 'No mic permission. Allow it in Settings, or skip.', 'No camera permission. Allow it in Settings, or skip.'],
    ['SecurityError', 'No mic permission. Allow it in Settings, or skip.', 'No camera permission. Allow it in Settings, or skip.'],
    ['NotReadableError', MIC_BUSY, CAMERA_BUSY],
    ['AbortError', MIC_BUSY, CAMERA_BUSY],
  ])('%s reads %j and %j, with Passed disabled', async (name, mic, camera) => {
    const shown_texts = [];
    for (const test of tests) {
      const host = show(test());
      devices.last().refuse(name);
      await settle();
      shown_texts.push([card(host), passed(host).disabled]);
      unmount();
    }
    expect(shown_texts).toEqual([
      [mic, true],
      [camera, true],
    ]);
  });

  it.each([
    ['en', MIC_BUSY, CAMERA_BUSY],
    ['vi', 'Không mở được micro. Hãy đóng các chương trình khác đang dùng micro, hoặc bỏ qua.', 'Không mở được camera. Hãy đóng các chương trình khác đang dùng camera, hoặc bỏ qua.'],
  ])('without media devices in the web view, says in %s that neither could be opened', async (lang, mic, camera) => {
    remove_media();
    set_language(lang as 'en' | 'vi');
    const shown_texts = [];
    for (const test of tests) {
      const host = show(test());
      await settle();
      shown_texts.push(card(host));
      unmount();
    }
    expect(shown_texts).toEqual([mic, camera]);
  });
});

describe('camera test', () => {
  const video = (host: HTMLElement) => host.querySelector('video');
  const switch_label = (host: HTMLElement) =>
    [...host.querySelectorAll('button')].map((b) => b.textContent).find((t) => t?.startsWith('Switch'));

  async function granted(cameras: number) {
    devices.cameras = cameras;
    const host = show(<CameraTest done={done} />);
    const stream = devices.last().grant();
    await settle();
    return { host, stream };
  }

  it('shows the back camera, without a switch on a Mac with one camera', async () => {
    const host = show(<CameraTest done={done} />);
    expect([devices.last().constraints, passed(host).disabled]).toEqual([{ video: { facingMode: 'environment' }, audio: false }, true]);
    const stream = devices.last().grant();
    await settle();
    expect(video(host)!.srcObject).toBe(stream);
    expect([video(host)!.style.transform, switch_label(host), passed(host).disabled]).toEqual(['', undefined, false]);
  });

  it('switches to the front camera, mirrored, and back, stopping the stream it leaves', async () => {
    const { host, stream: back } = await granted(2);
    expect(switch_label(host)).toBe('Switch to front camera');
    click(button(host, 'Switch to front camera'));
    expect([back.track.stopped, devices.last().constraints]).toEqual([true, { video: { facingMode: 'user' }, audio: false }]);
    const front = devices.last().grant();
    await settle();
    expect([video(host)!.srcObject === front, video(host)!.style.transform, switch_label(host)]).toEqual([true, 'scaleX(-1)', 'Switch to back camera']);
  });

  it('shows the warning card and no switch when the camera is refused', async () => {
    devices.cameras = 2;
    const host = show(<CameraTest done={done} />);
    devices.last().refuse();
    await settle();
    expect([host.querySelector('.card.warn')?.textContent, video(host), switch_label(host), passed(host).disabled]).toEqual([
      'No camera permission. Allow it in Settings, or skip.',
      null,
      undefined,
      true,
    ]);
  });

  it.each([
    ['when it goes away', true],
    ['even when granted only after that', false],
  ])('stops the camera %s', async (_, grant_first) => {
    show(<CameraTest done={done} />);
    const early = grant_first ? devices.last().grant() : undefined;
    await settle();
    unmount();
    const stream = early ?? devices.last().grant();
    await settle();
    expect(stream.track.stopped).toBe(true);
  });
});
