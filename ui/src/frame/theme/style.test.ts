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

/** A colour as the sheet writes it: "#rgb" or "#rrggbb". */
const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/;
/** The palette's named tones ("--green-600"), which look the same on either theme's background. */
const PALETTE_TONE = /^--[a-z]+-\d{3}$/;

/** WCAG's relative luminance of a colour of the sheet. */
function luminance(hex: string): number {
  const digits = hex.length === 4 ? [...hex.slice(1)].map((d) => d + d) : [hex.slice(1, 3), hex.slice(3, 5), hex.slice(5, 7)];
  const [r, g, b] = digits.map((d) => {
    const c = parseInt(d, 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}

const contrast = (a: string, b: string): number => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi! + 0.05) / (lo! + 0.05);
};

const TEXTS = ['--ink', '--ink-2', '--muted', '--accent', '--accent-ink', '--warn', '--err', '--info'];
// Text tokens on the grounds they are drawn on, each pair at least WCAG AA's 4.5:1 in both themes.
const TEXT_ON_GROUND: [string, string][] = [
  ...TEXTS.flatMap((text) => ['--bg', '--surface', '--mist'].map((ground): [string, string] => [text, ground])),
  ['--accent', '--accent-soft'],
  ['--accent-ink', '--accent-soft'],
  ['--warn', '--warn-soft'],
  ['--info', '--info-soft'],
  ['--on-accent', '--accent-fill'],
  ['--on-err', '--err'],
  ...(['A', 'B', 'C', 'D'] as const).map((g): [string, string] => [`--g${g}`, `--g${g}-bg`]),
];

describe('style sheet', () => {
  const light = tokens(':root');
  const dark_only = tokens("[data-theme='dark']");
  const dark = { ...light, ...dark_only };
  const colours = Object.keys(light).filter((token) => light[token]!.startsWith('#'));

  it('writes every colour as a hex colour, and gives the dark theme each one that is no palette tone', () => {
    expect(colours.length).toBeGreaterThan(0);
    for (const theme of [light, dark]) {
      expect(colours.filter((token) => !HEX.test(theme[token]!))).toEqual([]);
    }
    expect(colours.filter((token) => !PALETTE_TONE.test(token) && !(token in dark_only))).toEqual([]);
    expect(Object.keys(dark_only).filter((token) => PALETTE_TONE.test(token))).toEqual([]);
  });

  it.each(TEXT_ON_GROUND)('sets %s on %s apart by 4.5:1 or more in both themes', (text, ground) => {
    for (const theme of [light, dark]) {
      expect(contrast(theme[text]!, theme[ground]!)).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('declares every token that the sheet and the page files use', () => {
    const declared = new Set([...css.matchAll(/(--[\w-]+):/g)].map((m) => m[1]));
    const sources = readdirSync(new URL('../../', import.meta.url), { recursive: true, encoding: 'utf8' }).filter(
      (file) => /\.(tsx?|css)$/.test(file) && !/\.test\.tsx?$/.test(file),
    );
    const used = sources.flatMap((file) =>
      [...readFileSync(new URL(`../../${file}`, import.meta.url), 'utf8').matchAll(/var\((--[\w-]+)[,)]/g)].map(
        (m) => `${file}: ${m[1]}`,
      ),
    );
    expect(used.length).toBeGreaterThan(0);
    expect(used.filter((use) => !declared.has(use.slice(use.indexOf(': ') + 2)))).toEqual([]);
  });

  it('overrides colours only under the dark theme, so any other word looks light', () => {
    const themed = [...css.matchAll(/\[data-theme=([^\]]+)\]/g)].map((m) => m[1]);
    expect(new Set(themed)).toEqual(new Set(["'dark'"]));
    expect(Object.keys(dark_only).every((token) => token in light)).toBe(true);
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
