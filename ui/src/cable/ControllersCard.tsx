import { format_number, translate } from '../frame/i18n/translate';
import { CardHead } from '../frame/widgets/CardHead';
import { IdentifierRow, LABEL_INDENT } from '../frame/widgets/IdentifierRow';
import { joined } from './cable_card_parts';
import type { HeadsetController } from '../frame/records';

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
      <CardHead title={translate('vr.controllers')} />
      {list.map((c) => {
        const caption = controller_caption(c);
        return (
          <IdentifierRow
            key={c.serial || c.side}
            label={translate(c.side === 'left' ? 'vr.left' : 'vr.right')}
            value={c.serial}
            size={22}
            barcode
          >
            {caption && (
              <div className="cap" style={INDENT}>
                {caption}
              </div>
            )}
          </IdentifierRow>
        );
      })}
    </section>
  );
}
