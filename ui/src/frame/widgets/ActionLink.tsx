import type { ReactNode } from 'react';

/** A caption-sized link that runs `onClick` in the page instead of following an address. */
export function ActionLink({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <a
      className="cap"
      href="#"
      onClick={(event) => {
        event.preventDefault();
        onClick();
      }}
    >
      {children}
    </a>
  );
}
