/** A plain text field in the theme's colours. */
export const FIELD = {
  width: '100%',
  padding: '8px 10px',
  border: '1px solid var(--line-2)',
  borderRadius: 10,
  background: 'var(--surface)',
  color: 'var(--ink)',
  font: 'inherit',
  fontSize: 13,
} as const;
