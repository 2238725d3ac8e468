// A level bar that follows the microphone; nothing is recorded.

import { useEffect, useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import {
  capture_failure_key,
  close_audio,
  HEARD_RMS,
  mic_level,
  new_audio_context,
  read_samples,
  rms,
  stop_stream,
} from './media';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

const FFT_SIZE = 1024;

export function MicTest({ done }: { done: Done }) {
  const [failure, setFailure] = useState<string | null>(null);
  const [level, setLevel] = useState(0);
  const [heard, setHeard] = useState(false);

  useEffect(() => {
    const media = navigator.mediaDevices;
    if (typeof media?.getUserMedia !== 'function') {
      setFailure(capture_failure_key('mic', null));
      return undefined;
    }
    let gone = false;
    let stream: MediaStream | null = null;
    let context: AudioContext | null = null;
    let frame = 0;
    media.getUserMedia({ audio: true, video: false }).then(
      (granted) => {
        // A stream granted after the test went away is closed at once.
        if (gone) return stop_stream(granted);
        stream = granted;
        try {
          context = new_audio_context();
          if (!context) throw new Error('no audio context');
          const analyser = context.createAnalyser();
          analyser.fftSize = FFT_SIZE;
          context.createMediaStreamSource(granted).connect(analyser);
          const samples = new Float32Array(FFT_SIZE);
          const tick = () => {
            const loudness = rms(read_samples(analyser, samples));
            setLevel(Math.round(mic_level(loudness) * 100));
            if (loudness > HEARD_RMS) setHeard(true);
            frame = requestAnimationFrame(tick);
          };
          frame = requestAnimationFrame(tick);
        } catch (error) {
          setFailure(capture_failure_key('mic', error));
        }
      },
      (error: unknown) => !gone && setFailure(capture_failure_key('mic', error)),
    );
    return () => {
      gone = true;
      cancelAnimationFrame(frame);
      stop_stream(stream);
      close_audio(context);
    };
  }, []);

  return (
    <TestBody>
      <TestHeading id="mic" />
      {failure ? (
        <div className="card warn">{translate(failure)}</div>
      ) : (
        <div className="stack gap8">
          <div style={{ height: 16, borderRadius: 8, background: 'var(--line)', overflow: 'hidden' }}>
            <div
              data-testid="mic-level"
              className="level-fill"
              style={{ height: 16, borderRadius: 8, width: `${level}%`, background: 'var(--accent-fill)' }}
            />
          </div>
          <div className={heard ? 'st ok' : 'st na'}>
            <Icon name={heard ? 'check' : 'mic'} size={16} />
            {translate(heard ? 't.mic.heard' : 't.mic.waiting')}
          </div>
        </div>
      )}
      <TestFooter done={done} passReady={heard} />
    </TestBody>
  );
}
