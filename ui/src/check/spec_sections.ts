// The hardware sheet of a report with its battery among the sections, as the shared report and
// the specs sheet list it.

import { format_number, translate } from '../frame/i18n/translate';
import type { DetailRow, DetailSection, DeviceInfo, HardwareDetails } from '../frame/records';
import { is_phone_report } from '../shared/report';

const SYSTEM_NAMES: Readonly<Record<DeviceInfo['platform'], string>> = {
  macos: 'macOS',
  ios: 'iOS',
  android: 'Android',
};

/** Health with its grade, the system's own figure and the cycles; values are shown as they are. */
function battery_rows(device: DeviceInfo): DetailRow[] {
  const { battery } = device;
  if (!battery) {
    // A phone's battery is there even when it was not read.
    const value = is_phone_report({ device }) ? translate('st.unknown') : translate('bat.none');
    return [{ key: 'item.battery', value }];
  }
  const rows: DetailRow[] = [
    {
      key: 'd.batHealth',
      value: `${format_number(battery.health_pct, 1)}% · ${translate(`bat.${battery.grade}`)}`,
    },
  ];
  if (battery.os_reported_pct !== null) {
    const system = SYSTEM_NAMES[device.platform] ?? SYSTEM_NAMES.macos;
    rows.push({ key: 'd.batOs', value: `${system} ${format_number(battery.os_reported_pct)}%` });
  }
  if (battery.cycles !== null) rows.push({ key: 'd.batCycles', value: format_number(battery.cycles) });
  return rows;
}

/** The sections of the sheet, with the battery's right after storage, or last without one. */
export function spec_sections_with_battery(
  device: DeviceInfo,
  details: HardwareDetails | null | undefined,
): DetailSection[] {
  const sections = [...(details?.sections ?? [])];
  const battery: DetailSection = { id: 'battery', rows: battery_rows(device) };
  const storage = sections.findIndex((s) => s.id === 'storage');
  sections.splice(storage === -1 ? sections.length : storage + 1, 0, battery);
  return sections;
}
