import { useEffect, useState, type ReactNode } from 'react';
import { first_lower } from '../i18n/text_case';
import { translate } from '../i18n/translate';
import { Icon } from '../widgets/Icon';

export interface FoldSectionProps {
  title: string;
  open: boolean;
  children: ReactNode;
}

/** A tab behind a show/hide button; while closed its page is not created at all. */
export function FoldSection({ title, open, children }: FoldSectionProps) {
  const [shown, setShown] = useState(open);
  useEffect(() => {
    if (open) setShown(true);
  }, [open]);
  return (
    <>
      <button type="button" className="btn block" aria-expanded={shown} onClick={() => setShown(!shown)}>
        {translate(shown ? 'mg.hide' : 'mg.show', { s: first_lower(title) })}
        <span className={shown ? 'chev on' : 'chev'}>
          <Icon name="chev" size={14} />
        </span>
      </button>
      {shown && children}
    </>
  );
}
