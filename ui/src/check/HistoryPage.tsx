import type { ReactNode } from 'react';
import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { KeyValueRow, LineChart } from '../frame/widgets';
import { battery_forecast, type ForecastPoint } from './battery_forecast';
import { readable_report } from './readable_report';
import type { Report } from '../shared/report';
import { load_reports } from '../shared/report_store';

/** The checks the charts follow: the newest stored, oldest of them first. */
const SERIES_LENGTH = 30;
const BATTERY_COLOR = 'var(--green-600)';
const SCORE_COLOR = 'var(--orange-500)';

function ChartCard({ caption, figure, children }: { caption: string; figure: string; children: ReactNode }) {
  return (
    <div className="card stack gap8">
      <div className="row gap8">
        <span className="grow bold">
          {caption}
        </span>
        <span className="bignum" style={{ fontSize: 22 }}>
          {figure}
        </span>
      </div>
      {children}
    </div>
  );
}

/** The machine a report was made of: one battery line never joins two machines. */
const same_machine = (a: Report, b: Report) =>
  a.device.model === b.device.model && (a.device.serial_masked ?? '') === (b.device.serial_masked ?? '');

/**
 * The reports that read a battery of the same machine as the newest of them; the other machines'
 * batteries would make one line and one forecast of unrelated readings.
 */
function battery_series(series: readonly Report[]): Report[] {
  const with_battery = series.filter((r) => r.device.battery);
  const newest = with_battery[with_battery.length - 1];
  return newest ? with_battery.filter((r) => same_machine(r, newest)) : [];
}

/** Battery health and score over the stored checks, and when the battery will reach 80 %. */
export function HistoryPage({ device }: Pick<ViewContext, 'device'>) {
  const series = load_reports().slice(0, SERIES_LENGTH).reverse().map(readable_report);
  const with_battery = battery_series(series);
  const health = with_battery.map((r) => r.device.battery!.health_pct);
  const scores = series.map((r) => r.score);
  const latest = series[series.length - 1];
  const first_b = with_battery[0];
  const last_b = with_battery[with_battery.length - 1];
  // A check whose time cannot be read has no place on the time line of the forecast.
  const points: ForecastPoint[] = with_battery
    .map((r) => ({ at: Date.parse(r.createdAt), v: r.device.battery!.health_pct }))
    .filter((p) => Number.isFinite(p.at));
  const last_health = health[health.length - 1];
  const latest_battery = latest?.device.battery;

  return (
    <>
      <PageHeader eyebrow={translate_count('hist.eyebrow', series.length, { n: format_number(series.length) })} title={translate('hist.title')} />
      {series.length < 2 && <div className="card soft">{translate('hist.few')}</div>}
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(320px, 1fr))', gap: 14 }}>
        <ChartCard
          caption={translate('hist.battery')}
          figure={last_health === undefined ? '–' : `${format_number(last_health)}%`}
        >
          <LineChart series={[{ values: health, color: BATTERY_COLOR }]} max={100} height={140} />
          <div className="cap">
            {first_b && last_b
              ? `${format_date_time(first_b.createdAt)} → ${format_date_time(last_b.createdAt)}`
              : null}
          </div>
        </ChartCard>
        <ChartCard caption={translate('hist.score')} figure={latest ? `${latest.score}/100` : '–'}>
          <LineChart series={[{ values: scores, color: SCORE_COLOR }]} max={100} height={140} />
          <div className="cap">{translate('hist.scoreNote')}</div>
        </ChartCard>
        <div className="card stack gap8">
          <div className="bold">{translate('hist.forecast')}</div>
          <div>{battery_forecast(points)}</div>
        </div>
        <div className="card stack gap8">
          <div className="bold">{translate('hist.latest')}</div>
          {latest ? (
            <>
              <KeyValueRow k={translate('hist.date')} v={format_date_time(latest.createdAt)} />
              {latest_battery && (
                <KeyValueRow
                  k={translate('item.battery')}
                  v={`${format_number(latest_battery.health_pct)}%${
                    latest_battery.cycles !== null ? ` · ${latest_battery.cycles} ${translate('bat.cycles')}` : ''
                  }`}
                />
              )}
              <KeyValueRow k={translate('hist.score')} v={`${latest.grade} · ${latest.score}/100`} />
            </>
          ) : (
            device && <div className="cap">{translate('ov.noReport')}</div>
          )}
        </div>
      </div>
    </>
  );
}
