// The unscored blocks of a result: performance, connectivity and advice.

import { format_number, translate } from '../frame/i18n/translate';
import { has_own } from '../frame/has_own';
import { open_url } from '../frame/native_calls';
import { BarMeter, GluedText, Icon } from '../frame/widgets';
import { build_insights, disk_figures, disk_speed_tier, type Insight } from '../shared/insights';
import { serial_lookup_lacking } from '../shared/host_system';
import { warranty_page_url } from '../mac/warranty';
import { connectivity_lines } from './connectivity_lines';
import type { Report } from '../shared/report';

/** Below this share of its first seconds' work, a processor is taken to slow down when hot. */
export const SUSTAIN_FLOOR_PCT = 85;

/** The speed that fills a drive bar: the fastest drives of the day. */
const DISK_BAR_MAX_MBS = 7000;

export interface PerformanceBarRowProps {
  label: string;
  value: number;
  max: number;
  unit: string;
}

export function PerformanceBarRow({ label, value, max, unit }: PerformanceBarRowProps) {
  return (
    <div className="row gap8" style={{ fontSize: 13 }}>
      <span className="muted" style={{ width: 70, flexShrink: 0 }}>
        {label}
      </span>
      <div className="grow">
        <BarMeter value={(value / max) * 100} />
      </div>
      <span style={{ width: 96, flexShrink: 0, textAlign: 'right', fontWeight: 700 }}>
        {`${format_number(value)} ${unit}`}
      </span>
    </div>
  );
}

function DiskLine({ read, write }: { read: number; write: number }) {
  return (
    <div className="it">
      <Icon name="disk" size={16} className="muted" />
      <div className="grow stack gap4">
        <div className="row gap8">
          <span className="nm">{translate('item.disk')}</span>
          <span className="chip">{translate(`tier.${disk_speed_tier(read)}`)}</span>
        </div>
        <PerformanceBarRow label={translate('perf.diskRead')} value={read} max={DISK_BAR_MAX_MBS} unit="MB/s" />
        <PerformanceBarRow label={translate('perf.diskWrite')} value={write} max={DISK_BAR_MAX_MBS} unit="MB/s" />
      </div>
    </div>
  );
}

function CpuLine({ single, multi, threads, sustain }: { single: number | null; multi: number; threads: number; sustain: number | null }) {
  const throttled = sustain !== null && sustain < SUSTAIN_FLOOR_PCT;
  return (
    <div className={throttled ? 'it hl' : 'it'}>
      <Icon
        name={throttled ? 'warn' : 'check'}
        size={16}
        style={{ color: throttled ? 'var(--warn)' : 'var(--accent)' }}
      />
      <div className="grow">
        <div className="nm">CPU</div>
        <div className="sub">
          {translate('perf.cpuScores', { s: format_number(single ?? 0), m: format_number(multi), n: threads })}
        </div>
        {sustain !== null && (
          <div className="sub">{translate(throttled ? 'perf.throttle' : 'perf.sustain', { p: sustain })}</div>
        )}
        <div className="sub">{translate('perf.cpuNote')}</div>
      </div>
    </div>
  );
}

/** Benchmark and network figures; a report that ran neither shows nothing. */
export function PerformanceBlock({ r }: { r: Report }) {
  const { bench } = r;
  const net_ran = has_own(r, 'net');
  if (!bench && !r.net) return null;
  const net = r.net;
  const disk = disk_figures(bench);
  return (
    <div className="list">
      <div className="grp">{translate('perf.title')}</div>
      {disk && <DiskLine read={disk.read} write={disk.write} />}
      {bench && bench.cpu_multi !== null && (
        <CpuLine single={bench.cpu_single} multi={bench.cpu_multi} threads={bench.threads} sustain={bench.cpu_sustain_pct} />
      )}
      {net_ran && (
        <div className="it">
          <Icon name="wifi" size={16} className="muted" />
          <div className="grow nm">{translate('perf.net')}</div>
          <span>
            {net
              ? translate('perf.netVal', { d: format_number(net.down_mbps), p: format_number(net.ping_ms) })
              : translate('perf.netNone')}
          </span>
        </div>
      )}
    </div>
  );
}

/** Wi-Fi, Bluetooth, ports, charger and memory of the deep details, when the report has them. */
export function ConnectivityBlock({ r }: { r: Report }) {
  if (!r.deep) return null;
  return (
    <div className="list">
      <div className="grp">{translate('conn.block')}</div>
      {connectivity_lines(r.deep).map(({ label, value }) => (
        <div className="it" key={label}>
          <span className="muted" style={{ width: 150, flexShrink: 0 }}>
            {label}
          </span>
          <span className="grow" style={{ fontWeight: 600, overflowWrap: 'anywhere' }}>
            <GluedText text={value} />
          </span>
        </div>
      ))}
    </div>
  );
}

function InsightLine({ insight }: { insight: Insight }) {
  const look =
    insight.tone === 'warn'
      ? { icon: 'warn' as const, color: 'var(--warn)' }
      : insight.tone === 'ok'
        ? { icon: 'check' as const, color: 'var(--accent)' }
        : { icon: 'info' as const, color: 'var(--info)' };
  return (
    <div className={insight.tone === 'warn' ? 'it hl' : 'it'}>
      <Icon name={look.icon} size={16} style={{ color: look.color }} />
      <div className="grow">{translate(insight.key, insight.vars)}</div>
    </div>
  );
}

/** Advice that costs no points, and the warranty lookup of a Mac, which needs its serial number. */
export function InsightsBlock({ r }: { r: Report }) {
  const insights = build_insights(r.device, r.details, r.deep, r.bench);
  const mac = r.device.platform === 'macos';
  const address = serial_lookup_lacking(r.device) ? undefined : warranty_page_url(r.deep?.vendor, mac);
  if (insights.length === 0 && !address) return null;
  return (
    <div className="list">
      <div className="grp">{translate('ins.title')}</div>
      {insights.map((insight) => (
        <InsightLine key={insight.key} insight={insight} />
      ))}
      {address && (
        <div className="it no-print">
          <Icon name="shield" size={16} className="muted" />
          {/* Only a Mac has a warranty page here, so its text is the only one shown. */}
          <div className="grow">{translate('ins.warrantyMac')}</div>
          <button type="button" className="btn" style={{ minHeight: 36 }} onClick={() => open_url(address).catch(() => {})}>
            {translate('ins.warrantyBtn')}
          </button>
        </div>
      )}
    </div>
  );
}
