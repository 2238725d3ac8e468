// The camera's picture, with a switch between the back and the front camera where both exist.

import { useEffect, useRef, useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { capture_failure_key, stop_stream } from './media';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

type Facing = 'environment' | 'user';

export function CameraTest({ done }: { done: Done }) {
  const [facing, setFacing] = useState<Facing>('environment');
  const [stream, setStream] = useState<MediaStream | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [pictured, setPictured] = useState(false);
  const [cameras, setCameras] = useState(0);
  const video = useRef<HTMLVideoElement>(null);

  useEffect(() => {
    const media = navigator.mediaDevices;
    if (typeof media?.getUserMedia !== 'function') {
      setFailure(capture_failure_key('camera', null));
      return undefined;
    }
    let gone = false;
    let mine: MediaStream | null = null;
    media.getUserMedia({ video: { facingMode: facing }, audio: false }).then(
      async (granted) => {
        // The test went away, or the camera was switched, before this answer came.
        if (gone) return stop_stream(granted);
        mine = granted;
        setStream(granted);
        setFailure(null);
        setPictured(true);
        const devices = await media.enumerateDevices().catch(() => []);
        if (!gone) setCameras(devices.filter((d) => d.kind === 'videoinput').length);
      },
      (error: unknown) => {
        if (gone) return;
        setStream(null);
        setFailure(capture_failure_key('camera', error));
      },
    );
    return () => {
      gone = true;
      stop_stream(mine);
    };
  }, [facing]);

  useEffect(() => {
    if (video.current) video.current.srcObject = stream;
  }, [stream]);

  return (
    <TestBody>
      <TestHeading id="camera" />
      {failure ? (
        <div className="card warn">{translate(failure)}</div>
      ) : (
        <>
          {/* At most 560 × 420, less in a low window. */}
          <div className="test-area" style={{ flex: '0 1 420px' }}>
            <video
              ref={video}
              autoPlay
              playsInline
              muted
              style={{
                display: 'block',
                height: '100%',
                maxWidth: '100%',
                borderRadius: 16,
                background: '#000',
                aspectRatio: '4 / 3',
                objectFit: 'cover',
                transform: facing === 'user' ? 'scaleX(-1)' : undefined,
              }}
            />
          </div>
          {cameras > 1 && (
            <div>
              <button
                type="button"
                className="btn"
                onClick={() => setFacing(facing === 'environment' ? 'user' : 'environment')}
              >
                {translate(facing === 'environment' ? 't.camera.toFront' : 't.camera.toBack')}
              </button>
            </div>
          )}
        </>
      )}
      <TestFooter done={done} passReady={pictured} />
    </TestBody>
  );
}
