import { describe, expect, it } from 'vitest';
import { run_of } from './fixtures';
import { fan_verdict, others_busy, others_share, sustain_pct, top_fan_speed } from './thermal';

describe('sustain_pct', () => {
  it.each([
    { what: 'no run', series: null, pct: null },
    { what: 'an empty run', series: [], pct: null },
    { what: '12 seconds', series: run_of(12, 1000, 800), pct: null },
    { what: '13 seconds', series: run_of(13, 1000, 800), pct: 80 },
    { what: 'a slowing run', series: run_of(45, 1000, 800), pct: 80 },
    { what: 'a steady run', series: run_of(45, 1000, 1000), pct: 100 },
    { what: 'a faster end', series: run_of(45, 1000, 1200), pct: 120 },
    { what: 'a half rounds up', series: run_of(45, 1000, 845), pct: 85 },
    { what: 'an idle start counts as 1', series: run_of(45, 0.5, 3), pct: 300 },
  ])('$what: $pct', ({ series, pct }) => {
    expect(sustain_pct(series)).toBe(pct);
  });
});

describe('fan_verdict', () => {
  const slowing = run_of(45, 1000, 800);
  const steady = run_of(45, 1000, 1000);
  it.each([
    { what: 'fans not read', fans: null, top: null, series: slowing, busy: false, verdict: null },
    { what: 'no run yet', fans: 2, top: 1800, series: null, busy: null, verdict: null },
    { what: 'a fanless Mac', fans: 0, top: null, series: slowing, busy: false, verdict: 'none' },
    { what: 'fans that spun up', fans: 1, top: 1800, series: slowing, busy: false, verdict: 'spun' },
    { what: 'fans that spun up while others were busy', fans: 1, top: 1800, series: slowing, busy: true, verdict: 'spun' },
    { what: 'throttling with still fans', fans: 1, top: 0, series: slowing, busy: false, verdict: 'stuck' },
    { what: 'throttling with no fan speed read', fans: 1, top: null, series: slowing, busy: false, verdict: null },
    { what: 'throttling while others were busy', fans: 1, top: 0, series: slowing, busy: true, verdict: null },
    { what: 'a cool machine', fans: 1, top: 0, series: steady, busy: false, verdict: 'quiet' },
    { what: 'a cool machine with no fan speed read', fans: 1, top: null, series: steady, busy: false, verdict: null },
    { what: 'a failed run', fans: 1, top: 0, series: [], busy: null, verdict: null },
  ])('$what: $verdict', ({ fans, top, series, busy, verdict }) => {
    expect(fan_verdict(fans, top, series, busy)).toBe(verdict);
  });
});

describe('top_fan_speed', () => {
  const fan = (rpm: number | null) => ({ rpm, min: 1200, max: 6000 });
  it.each([
    { what: 'the first reading', previous: null, fans: [fan(1200), fan(1800)], top: 1800 },
    { what: 'a slower later reading', previous: 2400, fans: [fan(1800)], top: 2400 },
    { what: 'fans standing still', previous: null, fans: [fan(0), fan(null)], top: 0 },
    { what: 'no speed read', previous: null, fans: [fan(null)], top: null },
    { what: 'no speed read after one was', previous: 2400, fans: [fan(null)], top: 2400 },
    { what: 'a reading without fans', previous: 2400, fans: [], top: 2400 },
    { what: 'no fans ever', previous: null, fans: [], top: null },
  ])('$what: $top', ({ previous, fans, top }) => {
    expect(top_fan_speed(previous, { fans })).toBe(top);
  });
});

describe('other programs during a run', () => {
  const group = (name: string, cpu_pct: number) => ({ name, cpu_pct, mem_mb: 100 });

  it('counts every group but Pralix and the web view that draws its page', () => {
    const top = [
      group('pralix', 80),
      group('Pralix', 5),
      group('pralix_test_host', 3),
      group('WebKitWebProcess', 9),
      group('com.apple.WebKit.WebContent', 4),
      group('Google Chrome', 20),
      group('ffmpeg', 7.5),
    ];
    expect(others_share(top)).toBe(27.5);
    expect(others_share([])).toBe(0);
  });

  it.each([
    { what: 'no reading', shares: [], busy: null },
    { what: 'a mean of 25 %', shares: [40, 10], busy: false },
    { what: 'a mean just above', shares: [40, 10.2], busy: true },
    { what: 'one busy reading among quiet ones', shares: [90, 0, 0, 0], busy: false },
  ])('$what: busy $busy', ({ shares, busy }) => {
    expect(others_busy(shares)).toBe(busy);
  });
});
