import { useEffect, useRef, useState } from 'react';
import { has_own } from '../../frame/has_own';
import { translate } from '../../frame/i18n/translate';
import { Icon, type IconName } from '../../frame/widgets';
import type { Report } from '../../shared/report';
import { FIELD } from '../../frame/widgets/field';
import {
  assistant_error_key,
  compare_listing,
  reencode_image,
  type ClaimCheck,
  type HeldImage,
  type ListingCheck,
} from './assistant_calls';
import { Thinking } from './Thinking';

const VERDICT_LOOKS: Readonly<Record<string, readonly [IconName, string]>> = {
  match: ['check', 'var(--accent)'],
  mismatch: ['err', 'var(--err)'],
};
const OTHER_LOOK = ['na', 'var(--muted)'] as const;
const VERDICTS = ['match', 'mismatch', 'unverifiable'] as const;

/** The first picture among the files, if any. */
const first_picture = (files: FileList | null | undefined) =>
  Array.from(files ?? []).find((f) => f.type.startsWith('image/'));

function ClaimLine({ item }: { item: ClaimCheck }) {
  const [icon, color] = has_own(VERDICT_LOOKS, item.verdict) ? VERDICT_LOOKS[item.verdict]! : OTHER_LOOK;
  const known = (VERDICTS as readonly string[]).includes(item.verdict);
  return (
    <div className={item.verdict === 'mismatch' ? 'it hl' : 'it'}>
      <Icon name={icon} size={16} style={{ color }} />
      <div className="grow">
        <div className="nm">{item.claim}</div>
        <div className="sub">
          {`${translate('ai.measured')}: `}
          <b>{item.measured}</b>
        </div>
        {item.note && <div className="sub">{item.note}</div>}
      </div>
      <span className="st" style={{ color }}>
        {known ? translate(`ai.v.${item.verdict}`) : item.verdict}
      </span>
    </div>
  );
}

function Verdicts({ result }: { result: ListingCheck }) {
  const count = (verdict: string) => result.items.filter((i) => i.verdict === verdict).length;
  return (
    <section className="card stack gap12">
      <div className="bold">{result.summary}</div>
      <div className="row gap16">
        {VERDICTS.map((verdict) => (
          <div key={verdict} style={verdict === 'mismatch' ? { color: 'var(--err)' } : undefined}>
            {`${translate(`ai.v.${verdict}`)}: `}
            <b>{count(verdict)}</b>
          </div>
        ))}
      </div>
      <div className="list">
        {result.items.map((item, i) => (
          <ClaimLine key={`${i}:${item.claim}`} item={item} />
        ))}
      </div>
      <div className="cap">{translate('ai.disclaimer')}</div>
    </section>
  );
}

/** Checks a seller's listing, as text and/or one screenshot, claim by claim against the report. */
export function ListingCompareTab({ rep }: { rep: Report }) {
  const [text, setText] = useState('');
  const [image, setImage] = useState<HeldImage | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<ListingCheck | null>(null);
  const [error, setError] = useState('');
  const chooser = useRef<HTMLInputElement>(null);

  const hold = (file: Blob | undefined) => {
    if (file) reencode_image(file).then(setImage, () => {});
  };

  useEffect(() => {
    const on_paste = (e: ClipboardEvent) => hold(first_picture(e.clipboardData?.files));
    window.addEventListener('paste', on_paste);
    return () => window.removeEventListener('paste', on_paste);
  }, []);

  async function compare() {
    setBusy(true);
    setError('');
    try {
      setResult(await compare_listing(rep, text.trim(), image));
    } catch (failure) {
      setError(translate(assistant_error_key(failure)));
    } finally {
      setBusy(false);
    }
  }

  return (
    <>
      <section className="card stack gap12">
        <div className="bold">{translate('ai.cmpTitle')}</div>
        <div className="cap">{translate('ai.cmpSub')}</div>
        <textarea
          rows={6}
          value={text}
          placeholder={translate('ai.cmpPlaceholder')}
          onChange={(e) => setText(e.currentTarget.value)}
          style={{ ...FIELD, resize: 'vertical' }}
        />
        <input
          ref={chooser}
          type="file"
          accept="image/*"
          hidden
          onChange={(e) => {
            hold(e.currentTarget.files?.[0]);
            e.currentTarget.value = '';
          }}
        />
        <div className="row gap8 wrap">
          <button type="button" className="btn" onClick={() => chooser.current?.click()}>
            <Icon name="camera" size={16} />
            {translate(image ? 'ai.imgChange' : 'ai.imgAdd')}
          </button>
          {image && (
            <>
              <img src={`data:${image.type};base64,${image.data}`} alt="" style={{ height: 40, borderRadius: 6 }} />
              <span className="cap">{translate('ai.imgReady')}</span>
              <button type="button" className="btn ghost" aria-label="×" onClick={() => setImage(null)}>
                ×
              </button>
            </>
          )}
        </div>
        <div className="cap">{translate('ai.pasteHint')}</div>
        <button
          type="button"
          className="btn primary"
          disabled={busy || (text.trim() === '' && !image)}
          onClick={() => void compare()}
        >
          {busy ? <Thinking /> : translate('ai.cmpRun')}
        </button>
        {error && <div className="err-note">{error}</div>}
      </section>
      {result && <Verdicts result={result} />}
    </>
  );
}
