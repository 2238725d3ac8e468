// The detailed hardware sheet: its sections with the processor and board sheet, the
// software, the connectivity, advice, and pending updates on request.

import { useEffect, useState, type ReactNode } from 'react';
import { has_own } from '../frame/has_own';
import { detail_row_text, translate } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import type { DetailRow, HardwareDetails, SoftwareUpdates } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { CardPanel, KeyValueRow } from '../frame/widgets';
import { chip_board_rows, type ChipBoardRows } from './chip_board_rows';
import { ConnectivityCard } from './ConnectivityCard';
import { build_insights } from '../shared/insights';
import { SoftwareUpdatesCard } from './SoftwareUpdatesCard';
import { firmware_rows, spec_cards, uptime_text } from './spec_sections';

type SpecsProps = Pick<ViewContext, 'device' | 'deep' | 'details' | 'mac'>;

/** Not asked yet, being read, or the answer. */
type UpdatesState = 'idle' | 'checking' | SoftwareUpdates;

/** The processor and board sheet, read once while the page is shown; null until it arrives or on failure. */
function use_chip_board(): ChipBoardRows | null {
  const [rows, setRows] = useState<ChipBoardRows | null>(null);
  useEffect(() => {
    let showing = true;
    native.cpuz_info().then(
      (answer) => {
        if (showing) setRows(chip_board_rows(answer));
      },
      () => {},
    );
    return () => {
      showing = false;
    };
  }, []);
  return rows;
}

/** A failing disk's SMART row stands out as the error it is; every other row is plain text. */
function spec_row_value(row: DetailRow, details: HardwareDetails): ReactNode {
  const text = detail_row_text(row);
  return row.key === 'd.smart' && details.disk_health === 'fail' ? <span className="st err">{text}</span> : text;
}

function Waiting({ text }: { text: string }) {
  return (
    <div className="card soft row gap8">
      <span className="scan-dot" />
      <span>{text}</span>
    </div>
  );
}

export function SpecsPage({ device, deep, details, mac }: SpecsProps) {
  const chip = use_chip_board();
  const [updates, setUpdates] = useState<UpdatesState>('idle');

  const ask_updates = () => {
    setUpdates('checking');
    native.software_updates().then(
      setUpdates,
      () => setUpdates('idle'),
    );
  };

  const uptime = uptime_text(deep?.uptime_secs);
  const insights = device ? build_insights(device, details, deep) : [];
  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={translate(device && !device.serial_masked ? 'det.subNoSerial' : 'det.sub')}
        title={translate('det.title')}
      />
      {!details && <div className="card soft">{translate('home.readingSpecs')}</div>}
      <div className="masonry">
        {device && (
          <CardPanel
            icon="info"
            title={translate('det.software')}
            right={
              updates === 'idle' && (
                <button type="button" className="btn" style={{ minHeight: 30, fontSize: 13 }} onClick={ask_updates}>
                  {translate('det.checkUpdates')}
                </button>
              )
            }
          >
            <KeyValueRow k={translate('det.os')} v={device.os_version} strong />
            {firmware_rows(details).map((row, i) => (
              <KeyValueRow key={i} k={translate(row.key)} v={detail_row_text(row)} />
            ))}
            {uptime && <KeyValueRow k={translate('det.uptime')} v={uptime} />}
          </CardPanel>
        )}
        {details &&
          spec_cards(details, deep !== null).map((card, i) => (
            <CardPanel key={i} icon={card.icon} title={translate(`sec.${card.id}`)}>
              {card.rows.map((row, j) => (
                <KeyValueRow key={j} k={translate(row.key)} v={spec_row_value(row, details)} />
              ))}
              {chip &&
                has_own(chip, card.id) &&
                chip[card.id as keyof ChipBoardRows].map(([label, value], j) => (
                  <KeyValueRow key={`cz${j}`} k={label} v={value} />
                ))}
            </CardPanel>
          ))}
        <ConnectivityCard deep={deep} />
        {insights.length > 0 && (
          <CardPanel icon="sparkle" title={translate('ins.title')}>
            {insights.map((insight) => (
              <div key={insight.key} style={{ fontSize: 13 }}>
                {`• ${translate(insight.key, insight.vars)}`}
              </div>
            ))}
          </CardPanel>
        )}
      </div>
      {updates === 'checking' && <Waiting text={translate('sw.checking')} />}
      {typeof updates === 'object' && <SoftwareUpdatesCard sw={updates} mac={mac} />}
    </div>
  );
}
