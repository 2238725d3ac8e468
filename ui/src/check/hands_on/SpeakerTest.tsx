// A tone on the left, on the right and on both sides.

import { useEffect, useRef, useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import { close_audio, new_audio_context, play_tone, type Side } from './media';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

const SIDES: readonly Side[] = ['left', 'right', 'both'];

export function SpeakerTest({ done }: { done: Done }) {
  const context = useRef<AudioContext | null>(null);
  const [played, setPlayed] = useState<ReadonlySet<Side>>(new Set());

  useEffect(() => () => close_audio(context.current), []);

  const play = (side: Side) => {
    try {
      context.current ??= new_audio_context();
      if (!context.current) return;
      play_tone(context.current, side);
    } catch {
      // No sound could be made: the side does not count as played.
      return;
    }
    setPlayed((old) => (old.has(side) ? old : new Set(old).add(side)));
  };

  return (
    <TestBody>
      <TestHeading id="speaker" />
      <div className="row gap12 wrap">
        {SIDES.map((side) => (
          <button
            key={side}
            type="button"
            className={played.has(side) ? 'btn lg pill-sel' : 'btn lg'}
            aria-pressed={played.has(side)}
            onClick={() => play(side)}
          >
            <Icon name="speaker" size={18} />
            {translate(`t.speaker.${side}`)}
          </button>
        ))}
      </div>
      <TestFooter done={done} passReady={played.has('left') && played.has('right')} />
    </TestBody>
  );
}
