// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

const css = readFileSync(new URL('./style.css', import.meta.url), 'utf8');

/** The custom properties declared in the first block that starts with `selector {`. */
function tokens(selector: string): Record<string, string> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf('}', start));
  return Object.fromEntries([...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1]!, m[2]!.trim()]));
}

/** The text of an at-rule block, up to its matching closing brace. */
function at_rule(head: string): string {
  const start = css.indexOf(head);
  let depth = 0;
  for (let i = css.indexOf('{', start); i < css.length; i++) {
    if (css[i] === '{') depth++;
    if (css[i] === '}' && --depth === 0) return css.slice(start, i + 1);
  }
  return '';
}

/** The plain rules of a piece of the sheet, outside any at-rule block: selectors and declarations. */
function rules(text: string): { selectors: string[]; body: string }[] {
  let depth = 0;
  let plain = '';
  for (const c of text.replace(/\/\*[\s\S]*?\*\//g, '')) {
    if (c === '{') depth++;
    if (depth <= 1) plain += c;
    if (c === '}') depth--;
  }
  return [...plain.matchAll(/([^{}]+)\{([^{}]*)\}/g)]
    .filter((m) => !m[1]!.trim().startsWith('@'))
    .map((m) => ({ selectors: m[1]!.split(',').map((s) => s.trim()), body: m[2]! }));
}

// Token, light value, dark value.
const TOKENS: [string, string, string][] = [
  ['--ink', '#0b1220', '#e5e7eb'],
  ['--ink-2', '#1f2937', '#cbd5e1'],
  ['--muted', '#4b5563', '#a3acb9'],
  ['--line', '#e5e7eb', '#263245'],
  ['--line-2', '#d1d5db', '#334155'],
  ['--bg', '#fff', '#0b1220'],
  ['--surface', '#fff', '#111a2b'],
  ['--mist', '#f4f6f8', '#0f172a'],
  ['--accent', '#15803d', '#4ade80'],
  ['--accent-ink', '#166534', '#4ade80'],
  ['--accent-fill', '#15803d', '#15803d'],
  ['--accent-soft', '#dcfce7', '#123b24'],
  ['--on-accent', '#fff', '#fff'],
  ['--warn', '#b45309', '#fbbf24'],
  ['--warn-soft', '#fffbeb', '#2a1f08'],
  ['--warn-line', '#fde68a', '#78350f'],
  ['--err', '#b91c1c', '#f87171'],
  ['--on-err', '#fff', '#0b1220'],
  ['--info', '#1d4ed8', '#93c5fd'],
  ['--info-soft', '#eff6ff', '#0f1d3a'],
  ['--gA', '#15803d', '#4ade80'],
  ['--gA-bg', '#dcfce7', '#123b24'],
  ['--gB', '#0f766e', '#2dd4bf'],
  ['--gB-bg', '#ccfbf1', '#0b3330'],
  ['--gC', '#c2410c', '#fb923c'],
  ['--gC-bg', '#ffedd5', '#3a1d0b'],
  ['--gD', '#b91c1c', '#f87171'],
  ['--gD-bg', '#fee2e2', '#3b1212'],
  ['--green-500', '#22c55e', '#22c55e'],
  ['--green-600', '#16a34a', '#16a34a'],
  ['--teal-600', '#0d9488', '#0d9488'],
  ['--teal-700', '#0f766e', '#0f766e'],
  ['--cyan-600', '#0891b2', '#0891b2'],
  ['--sky-500', '#0ea5e9', '#0ea5e9'],
  ['--sky-700', '#0369a1', '#0369a1'],
  ['--blue-600', '#2563eb', '#2563eb'],
  ['--indigo-600', '#4f46e5', '#4f46e5'],
  ['--violet-600', '#7c3aed', '#7c3aed'],
  ['--purple-600', '#9333ea', '#9333ea'],
  ['--fuchsia-600', '#c026d3', '#c026d3'],
  ['--pink-600', '#db2777', '#db2777'],
  ['--rose-600', '#e11d48', '#e11d48'],
  ['--red-600', '#dc2626', '#dc2626'],
  ['--red-700', '#b91c1c', '#b91c1c'],
  ['--orange-500', '#f97316', '#f97316'],
  ['--orange-600', '#ea580c', '#ea580c'],
  ['--amber-500', '#f59e0b', '#f59e0b'],
  ['--amber-600', '#d97706', '#d97706'],
  ['--amber-700', '#b45309', '#b45309'],
  ['--slate-400', '#94a3b8', '#94a3b8'],
  ['--slate-500', '#64748b', '#64748b'],
  ['--slate-600', '#475569', '#475569'],
  ['--gray-400', '#9ca3af', '#9ca3af'],
  ['--gray-500', '#6b7280', '#6b7280'],
];

describe('style sheet', () => {
  const light = tokens(':root');
  const dark = tokens("[data-theme='dark']");

  it.each(TOKENS)('%s is %s light and %s dark', (token, light_value, dark_value) => {
    expect(light[token]).toBe(light_value);
    expect(dark[token] ?? light[token]).toBe(dark_value);
  });

  it('overrides colours only under the dark theme, so any other word looks light', () => {
    const themed = [...css.matchAll(/\[data-theme=([^\]]+)\]/g)].map((m) => m[1]);
    expect(new Set(themed)).toEqual(new Set(["'dark'"]));
    expect(Object.keys(dark).every((token) => token in light)).toBe(true);
  });

  it("stills the busy and entrance animations and the meters' sweeps for reduced motion", () => {
    const block = at_rule('@media (prefers-reduced-motion: reduce)');
    for (const cls of ['.scan-ring', '.scan-dot', '.fade-in']) expect(block).toContain(cls);
    expect(block).toMatch(/animation:\s*none/);
    const stilled = rules(block.slice(block.indexOf('{') + 1))
      .filter((rule) => /transition:\s*none;/.test(rule.body))
      .flatMap((rule) => rule.selectors);
    const moving = rules(css)
      .filter((rule) => /transition:/.test(rule.body))
      .flatMap((rule) => rule.selectors);
    expect(moving).toEqual(expect.arrayContaining(['.meter-sweep', '.gauge-arc', '.step-fill', '.level-fill']));
    expect(moving.filter((selector) => !stilled.includes(selector))).toEqual([]);
  });

  it('leaves every transition to the style sheet, where reduced motion reaches it', () => {
    const sources = readdirSync(new URL('../../', import.meta.url), { recursive: true, encoding: 'utf8' }).filter(
      (file) => file.endsWith('.tsx') && !file.endsWith('.test.tsx'),
    );
    expect(sources.length).toBeGreaterThan(0);
    const inline = sources.filter((file) =>
      /\btransition:/.test(readFileSync(new URL(`../../${file}`, import.meta.url), 'utf8')),
    );
    expect(inline).toEqual([]);
  });

  it('prints without the frame chrome and without clipping', () => {
    const block = at_rule('@media print');
    expect(block).toMatch(/\.no-print\s*\{\s*display:\s*none/);
    expect(block).toMatch(/overflow:\s*visible/);
    expect(block).toMatch(/height:\s*auto/);
    expect(block).toMatch(/\.list \.it\.hl[\s\S]*print-color-adjust:\s*exact/);
  });

  it('bundles all five weights of the display font', () => {
    const fonts = readFileSync(new URL('./fonts.css', import.meta.url), 'utf8');
    const weights = [...fonts.matchAll(/be-vietnam-pro\/(\d+)\.css/g)].map((m) => m[1]);
    expect(weights).toEqual(['400', '500', '600', '700', '800']);
  });
});
