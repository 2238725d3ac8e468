import type { CSSProperties } from 'react';
import { has_own } from '../has_own';
import { icon_paths, type IconName } from './icon_paths';

export interface IconProps {
  name: IconName;
  size?: number;
  className?: string;
  style?: CSSProperties;
}

/** A line icon; a name outside the table draws nothing but keeps its place. */
export function Icon({ name, size = 20, className, style }: IconProps) {
  const path = has_own(icon_paths, name) ? icon_paths[name] : '';
  return (
    <svg
      className={className ? `ic ${className}` : 'ic'}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      aria-hidden="true"
      style={style}
    >
      <path d={path} />
    </svg>
  );
}
