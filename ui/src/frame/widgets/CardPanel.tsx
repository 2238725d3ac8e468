import type { ReactNode, Ref } from 'react';
import { Icon } from './Icon';
import type { IconName } from './icon_paths';

export interface CardPanelProps {
  icon: IconName;
  title: ReactNode;
  right?: ReactNode;
  color?: string;
  children?: ReactNode;
  ref?: Ref<HTMLElement>;
}

export function CardPanel({ icon, title, right, color, children, ref }: CardPanelProps) {
  return (
    <section className="card panel" ref={ref}>
      <div className="row gap8">
        <div className="pico" style={color ? { background: color, color: '#fff' } : undefined}>
          <Icon name={icon} size={16} />
        </div>
        <div className="grow" style={{ fontWeight: 700, fontSize: 14 }}>
          {title}
        </div>
        {right}
      </div>
      <div className="stack" style={{ gap: 6 }}>
        {children}
      </div>
    </section>
  );
}
