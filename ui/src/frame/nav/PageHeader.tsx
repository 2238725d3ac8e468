import { useContext, type ReactNode } from 'react';
import { GluedText } from '../widgets/GluedText';
import { StackedPageContext } from './StackedPageContext';

export interface PageHeaderProps {
  eyebrow?: string;
  title: string;
  right?: ReactNode;
}

/** The heading of a page: a first-level title alone, a smaller one inside a group page. */
export function PageHeader({ eyebrow, title, right }: PageHeaderProps) {
  const stacked = useContext(StackedPageContext);
  return (
    <div className="row gap12 pghead" style={{ alignItems: 'flex-end', flexWrap: 'wrap' }}>
      <div className="grow" style={{ minWidth: 260 }}>
        {stacked ? (
          <>
            <h2 className="h2" style={{ fontSize: 20 }}>
              {title}
            </h2>
            {eyebrow && (
              <div className="cap">
                <GluedText text={eyebrow} />
              </div>
            )}
          </>
        ) : (
          <>
            {eyebrow && (
              <div className="eyebrow">
                <GluedText text={eyebrow} />
              </div>
            )}
            <h1>{title}</h1>
          </>
        )}
      </div>
      {right}
    </div>
  );
}
