// The automatic phase: how many readings are in, what is being read now, and the first figures.

import { format_number, translate } from '../../frame/i18n/translate';
import { AUTO_ITEMS, item_done, type Readings } from './check_flow';

function result_chips({ bench, net }: Readings): string[] {
  const chips: string[] = [];
  if (bench?.disk_read_mbs != null) chips.push(`${translate('perf.diskRead')} ${format_number(bench.disk_read_mbs)} MB/s`);
  if (bench?.cpu_multi != null) chips.push(`CPU ${format_number(bench.cpu_multi)}`);
  if (net) chips.push(`${format_number(net.down_mbps)} Mbps`);
  return chips;
}

export function AutoPhase({ readings }: { readings: Readings }) {
  const done = AUTO_ITEMS.filter((item) => item_done(item, readings)).length;
  const pending = AUTO_ITEMS.find((item) => !item_done(item, readings));
  return (
    <div className="stack gap16" style={{ alignItems: 'center', textAlign: 'center', padding: '24px 0' }}>
      <div style={{ position: 'relative', width: 132, height: 132 }}>
        <div className="scan-ring" style={{ position: 'absolute', inset: 0 }} />
        <div
          data-testid="auto-count"
          style={{
            position: 'absolute',
            inset: 0,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            fontWeight: 800,
            fontSize: 26,
          }}
        >
          {done}/{AUTO_ITEMS.length}
        </div>
      </div>
      <h2 className="h2">{translate('flow.autoTitle')}</h2>
      {pending && (
        <div className="row gap8" data-testid="auto-now">
          <span className="scan-dot" />
          <span>{translate(`flow.now.${pending}`)}</span>
        </div>
      )}
      <p className="cap">{translate('flow.autoSub')}</p>
      <div className="row gap8" style={{ flexWrap: 'wrap', justifyContent: 'center' }}>
        {result_chips(readings).map((chip) => (
          <span key={chip} className="chip ok">
            {chip}
          </span>
        ))}
      </div>
    </div>
  );
}
