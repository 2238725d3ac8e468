import { translate } from '../frame/i18n/translate';
import type { Tone } from '../frame/theme/tones';
import { GluedText, Icon } from '../frame/widgets';
import type { ResultRow } from './result_rows';

/** Icons of findings: good news in the accent colour, anything neutral muted. */
const ICON_COLOR: Partial<Record<Tone, string>> = {
  ok: 'var(--accent)',
  warn: 'var(--warn)',
  err: 'var(--err)',
};

export const row_icon_color = (tone: Tone) => ICON_COLOR[tone] ?? 'var(--muted)';

/** Warnings and errors stand out, on paper too. */
export const is_highlighted = (tone: Tone) => tone === 'warn' || tone === 'err';

export interface ResultRowListProps {
  title: string;
  lines: readonly ResultRow[];
}

/** A titled group of findings; nothing at all when the group is empty. */
export function ResultRowList({ title, lines }: ResultRowListProps) {
  if (lines.length === 0) return null;
  return (
    <>
      <div className="grp">{title}</div>
      {lines.map((row, i) => (
        <div key={`${i}:${row.key}`} className={is_highlighted(row.tone) ? 'it hl' : 'it'}>
          <Icon name={row.icon} size={16} style={{ color: row_icon_color(row.tone) }} />
          <div className="grow">
            <div className="nm">{row.name}</div>
            {row.sub && (
              <div className="sub">
                <GluedText text={row.sub} />
              </div>
            )}
          </div>
          {row.src && <span className={`chip ${row.src}`}>{translate(`src.${row.src}`)}</span>}
          <span className={`st ${row.tone}`}>
            <span>
              <GluedText text={row.text} />
            </span>
          </span>
        </div>
      ))}
    </>
  );
}
