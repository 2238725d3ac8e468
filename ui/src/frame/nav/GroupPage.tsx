import { useEffect, type ReactNode } from 'react';
import { FoldSection } from './FoldSection';
import { StackedPageContext } from './StackedPageContext';

export interface GroupPart {
  id: string;
  page: ReactNode;
  /** The translated fold title of a tab shown folded. */
  fold?: string;
}

export interface GroupPageProps {
  focus: string;
  parts: readonly GroupPart[];
}

const FIRST_PART_STYLE = { scrollMarginTop: 12 };
const LATER_PART_STYLE = { scrollMarginTop: 12, paddingTop: 12, borderTop: '1px solid var(--line)' };

/** Delay before scrolling, so the parts below have been laid out. */
const SCROLL_DELAY_MS = 60;

/**
 * All tabs of a group one below the other, later ones stacked and some folded; a focused later tab
 * is scrolled into view (its fold opened).
 */
export function GroupPage({ focus, parts }: GroupPageProps) {
  const first = parts[0]?.id;
  useEffect(() => {
    if (focus === first) return undefined;
    const timer = setTimeout(() => {
      document.getElementById(`part-${focus}`)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
    }, SCROLL_DELAY_MS);
    return () => clearTimeout(timer);
  }, [focus, first]);
  return (
    <>
      {parts.map((part, index) => (
        <section
          key={part.id}
          id={`part-${part.id}`}
          className="stack gap16"
          style={index === 0 ? FIRST_PART_STYLE : LATER_PART_STYLE}
        >
          {index === 0 ? (
            part.page
          ) : (
            <StackedPageContext.Provider value={true}>
              {part.fold === undefined ? (
                part.page
              ) : (
                <FoldSection title={part.fold} open={part.id === focus}>
                  {part.page}
                </FoldSection>
              )}
            </StackedPageContext.Provider>
          )}
        </section>
      ))}
    </>
  );
}
