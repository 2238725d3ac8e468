/** The small capitals at the head of a card that holds a list, such as a device's identifiers. */
export function CardHead({ title }: { title: string }) {
  return (
    <div className="cap" style={HEAD_STYLE}>
      {title}
    </div>
  );
}

const HEAD_STYLE = { textTransform: 'uppercase', letterSpacing: '0.06em' } as const;
