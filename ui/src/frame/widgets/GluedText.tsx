import { glued_pieces } from './glue';

/** A shown text whose figures keep their units, and dates their times, on one line. */
export function GluedText({ text }: { text: string }) {
  return (
    <>
      {glued_pieces(text).map((piece, i) =>
        piece.glued ? (
          <span key={i} className="nowrap">
            {piece.text}
          </span>
        ) : (
          piece.text
        ),
      )}
    </>
  );
}
