import { useRef, useState } from 'react';
import { format_date_time, translate } from '../../frame/i18n/translate';
import type { Report } from '../../shared/report';
import { headline_text } from '../../shared/score';
import { FIELD } from '../../frame/widgets/field';
import { ask_about_report, assistant_error_key, type ChatTurn } from './assistant_calls';
import { Thinking } from './Thinking';

const SUGGESTIONS = ['ai.sug1', 'ai.sug2', 'ai.sug3', 'ai.sug4'];

function Turn({ turn }: { turn: ChatTurn }) {
  const user = turn.role === 'user';
  return (
    <div
      style={{
        alignSelf: user ? 'flex-end' : 'flex-start',
        maxWidth: '85%',
        padding: '8px 12px',
        borderRadius: 12,
        whiteSpace: 'pre-wrap',
        background: user ? 'var(--accent-fill)' : 'var(--mist)',
        color: user ? '#fff' : 'var(--ink)',
      }}
    >
      {turn.text}
    </div>
  );
}

/** A conversation about the report; it lives only while the tab shows. */
export function AskTab({ rep }: { rep: Report }) {
  const [turns, setTurns] = useState<ChatTurn[]>([]);
  const [input, setInput] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const running = useRef(false);

  async function ask(text: string) {
    const q = text.trim();
    if (q === '' || running.current) return;
    running.current = true;
    setBusy(true);
    setError('');
    setInput('');
    const history = turns;
    const question: ChatTurn = { role: 'user', text: q };
    setTurns([...history, question]);
    try {
      const answer = await ask_about_report(rep, q, history);
      setTurns([...history, question, { role: 'assistant', text: answer }]);
    } catch (failure) {
      setTurns(history);
      setInput(q);
      setError(translate(assistant_error_key(failure)));
    } finally {
      running.current = false;
      setBusy(false);
    }
  }

  return (
    <section className="card stack gap12">
      <div className="cap">
        {`${translate('ai.askAbout')}: `}
        <b>{headline_text(rep)}</b>
        {` · ${format_date_time(rep.createdAt)}`}
      </div>
      {turns.length === 0 && (
        <div className="row gap8 wrap">
          {SUGGESTIONS.map((key) => (
            <button key={key} type="button" className="btn" disabled={busy} onClick={() => void ask(translate(key))}>
              {translate(key)}
            </button>
          ))}
        </div>
      )}
      <div className="stack gap8">
        {turns.map((turn, i) => (
          <Turn key={i} turn={turn} />
        ))}
        {busy && <Thinking />}
      </div>
      <div className="row gap8">
        <input
          className="grow"
          value={input}
          placeholder={translate('ai.askPlaceholder')}
          onChange={(e) => setInput(e.currentTarget.value)}
          onKeyDown={(e) => e.key === 'Enter' && void ask(input)}
          style={FIELD}
        />
        <button type="button" className="btn primary" disabled={busy || input.trim() === ''} onClick={() => void ask(input)}>
          {translate('ai.send')}
        </button>
      </div>
      {error && <div className="err-note">{error}</div>}
      <div className="cap">{translate('ai.disclaimer')}</div>
    </section>
  );
}
