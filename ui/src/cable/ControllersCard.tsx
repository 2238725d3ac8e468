import { format_number, translate } from '../frame/i18n/translate';
import { CutText } from '../frame/widgets';
import { Code128Barcode } from '../frame/widgets/Code128Barcode';
import { CopyButton } from '../frame/widgets/CopyButton';
import { LABEL_INDENT } from '../frame/widgets/IdsCard';
import { joined } from './cable_card_parts';
import type { HeadsetController } from './cable_records';

const SERIAL_STYLE = {
  fontSize: 22,
  fontFamily: 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace',
  letterSpacing: '0.04em',
  wordBreak: 'break-all',
  userSelect: 'all',
  minWidth: 0,
} as const;

const INDENT = { marginLeft: LABEL_INDENT } as const;

function controller_caption(c: HeadsetController): string {
  const battery =
    c.battery_pct === null
      ? ''
      : `${translate('item.battery')} ${format_number(c.battery_pct)}%${c.connected ? '' : ` (${translate('vr.off')})`}`;
  return joined([battery, c.firmware ? `${translate('vr.fw')} ${c.firmware}` : '']);
}

/** A headset's controllers: each one's serial to copy and scan, its battery and firmware. */
export function ControllersCard({ list }: { list: readonly HeadsetController[] }) {
  return (
    <section className="card soft stack" style={{ gap: 14, padding: 16 }}>
      <div className="cap" style={{ textTransform: 'uppercase', letterSpacing: '0.06em' }}>
        {translate('vr.controllers')}
      </div>
      {list.map((c) => {
        const caption = controller_caption(c);
        return (
          <div key={c.serial || c.side} className="stack gap8">
            <div className="row gap12">
              <CutText
                className="muted"
                text={translate(c.side === 'left' ? 'vr.left' : 'vr.right')}
                style={{ width: 120, flexShrink: 0 }}
              />
              <b className="grow" style={SERIAL_STYLE}>
                {c.serial}
              </b>
              {c.serial && <CopyButton text={c.serial} />}
            </div>
            {caption && (
              <div className="cap" style={INDENT}>
                {caption}
              </div>
            )}
            {c.serial && <Code128Barcode value={c.serial} indent={LABEL_INDENT} />}
          </div>
        );
      })}
    </section>
  );
}
