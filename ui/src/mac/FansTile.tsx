import { memo, useState } from 'react';
import { translate } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import type { FanReadings } from '../frame/records';
import { use_poll } from '../shared/use_poll';
import { BarMeter } from '../frame/widgets';
import { fans_tile } from './overview_tiles';
import { OverviewTile } from '../frame/widgets/OverviewTile';

const FANS_EVERY_MS = 3000;

/**
 * The fans, read every three seconds while the tile is shown; hidden while they cannot be read.
 * Drawn again only with its own readings, not with every render of the page.
 */
export const FansTile = memo(function FansTile() {
  // undefined until the first answer; null while the controller cannot be read.
  const [readings, setReadings] = useState<FanReadings | null | undefined>(undefined);
  use_poll(
    () => native.fan_speeds().catch(() => null),
    FANS_EVERY_MS,
    setReadings,
  );
  const facts = fans_tile(readings);
  if (!facts) return null;
  return (
    <OverviewTile icon="fan" color="var(--sky-500)" label={translate('fan.title')} {...facts}>
      {facts.meter !== undefined && (
        <BarMeter value={facts.meter} color={facts.tone === 'warn' ? 'var(--warn)' : 'var(--accent)'} />
      )}
    </OverviewTile>
  );
});
