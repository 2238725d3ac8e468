import QRCode from 'qrcode';
import { useEffect, useState } from 'react';

export interface QrImageProps {
  text: string;
  /** CSS pixels; the picture is made at twice that, so it stays sharp on double-density screens. */
  size?: number;
}

const BOX_RADIUS = 12;

/** The QR code of a text, or a quiet box of its size until (or unless) it can be made. */
export function QrImage({ text, size = 160 }: QrImageProps) {
  const [picture, setPicture] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    setPicture(null);
    QRCode.toDataURL(text, { width: 2 * size, margin: 1, errorCorrectionLevel: 'M' }).then(
      (address) => current && setPicture(address),
      () => current && setPicture(null),
    );
    return () => {
      current = false;
    };
  }, [text, size]);

  if (!picture) {
    return <div className="qr-box" style={{ width: size, height: size, borderRadius: BOX_RADIUS, background: 'var(--mist)' }} />;
  }
  return (
    <img
      src={picture}
      alt={text}
      width={size}
      height={size}
      style={{ width: size, height: size, borderRadius: BOX_RADIUS, background: '#fff', padding: 6 }}
    />
  );
}
