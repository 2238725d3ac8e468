import { unreachable } from '../../frame/unreachable';
import { CameraTest } from './CameraTest';
import { DisplayTest } from './DisplayTest';
import { KeyboardTest } from './KeyboardTest';
import { MicTest } from './MicTest';
import { PointerTest } from './PointerTest';
import { SpeakerTest } from './SpeakerTest';
import type { Done } from './TestParts';
import type { TestId } from './test_ids';

export interface HandsOnTestProps {
  id: TestId;
  /** Only the keyboard's labels depend on it. */
  mac: boolean;
  done: Done;
}

/** The test of that id; the caller gives each run a fresh instance. */
export function HandsOnTest({ id, mac, done }: HandsOnTestProps) {
  switch (id) {
    case 'display':
      return <DisplayTest done={done} />;
    case 'keyboard':
      return <KeyboardTest mac={mac} done={done} />;
    case 'pointer':
      return <PointerTest done={done} />;
    case 'speaker':
      return <SpeakerTest done={done} />;
    case 'mic':
      return <MicTest done={done} />;
    case 'camera':
      return <CameraTest done={done} />;
    default:
      return unreachable(id);
  }
}
