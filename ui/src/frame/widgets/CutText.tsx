import type { CSSProperties } from 'react';

export interface CutTextProps {
  text: string;
  className?: string;
  style?: CSSProperties;
}

/**
 * A label kept to one line: cut with an ellipsis where it cannot fit, and carrying its whole
 * text as its title, so that pointing at it shows what was cut.
 */
export function CutText({ text, className, style }: CutTextProps) {
  return (
    <span className={className ? `cut ${className}` : 'cut'} title={text} style={style}>
      {text}
    </span>
  );
}
