import { describe, expect, it } from 'vitest';
import { readable_crashes, readable_details, readable_live } from './readable_records';

describe('the readers of live records', () => {
  it('keep a row format and its arguments in the forms the text lookup fills', () => {
    const details = readable_details({
      sections: [
        {
          id: 'cpu',
          rows: [
            { key: 'd.cores', value: '8', fmt: 'fmt.coresPerfEff', args: ['8', '4', 4] },
            { key: 'd.chip', value: 'Apple M2', fmt: 7 },
            { key: 'd.ram', value: '16 GB', fmt: '', args: 'x' },
            'd.gpu',
          ],
        },
      ],
    });
    expect(details.sections).toEqual([
      {
        id: 'cpu',
        rows: [
          { key: 'd.cores', value: '8', fmt: 'fmt.coresPerfEff', args: ['8', '4'] },
          { key: 'd.chip', value: 'Apple M2' },
          { key: 'd.ram', value: '16 GB' },
        ],
      },
    ]);
    expect([details.driver_issues, details.disk_health]).toEqual([[], 'unknown']);
  });

  it('keep the recent events and crashing applications of a crash summary', () => {
    const summary = readable_crashes({
      ok: true,
      system: 2,
      recent: [{ kind: 'crash', at_ms: 1_700_000_000_000 }, null, { at_ms: 'soon' }],
      top_apps: [{ name: 'Safari', count: 3 }, { count: 1 }],
    });
    expect(summary).toEqual({
      days: 90,
      ok: true,
      since_ms: null,
      system: 2,
      power: null,
      hw: null,
      app: 0,
      recent: [
        { kind: 'crash', at_ms: 1_700_000_000_000, detail: null },
        { kind: '', at_ms: 0, detail: null },
      ],
      top_apps: [
        { name: 'Safari', count: 3 },
        { name: '', count: 1 },
      ],
    });
  });

  it('read a live sample with missing and broken figures as zero and no processes', () => {
    expect(readable_live({ cpu_pct: Number.NaN, mem_total_gb: 16, top: [{ name: 'kernel_task' }, 3] })).toEqual({
      cpu_pct: 0,
      per_core: [],
      mem_used_gb: 0,
      mem_total_gb: 16,
      swap_used_gb: 0,
      net_down_mbps: 0,
      net_up_mbps: 0,
      processes: 0,
      top: [{ name: 'kernel_task', cpu_pct: 0, mem_mb: 0 }],
    });
  });
});
