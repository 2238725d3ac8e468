export interface CableDetailRowProps {
  k: string;
  v: string;
}

/** One reading of a plugged device: the label taking the room on the left, the value in bold on the right. */
export function CableDetailRow({ k, v }: CableDetailRowProps) {
  return (
    <div className="row gap12">
      <span className="grow muted">{k}</span>
      <b style={{ textAlign: 'right' }}>{v}</b>
    </div>
  );
}
