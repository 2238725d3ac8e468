import { copy_text } from '../clipboard';
import { translate } from '../i18n/translate';
import { use_brief } from '../use_brief';
import { Icon } from './Icon';

const COPIED_MS = 1500;

/** Puts the text on the clipboard and says so for a moment; a refused clipboard changes nothing. */
export function CopyButton({ text }: { text: string }) {
  const [copied, markCopied] = use_brief<true>(COPIED_MS);
  const copy = async () => {
    if (await copy_text(text)) markCopied(true);
  };
  return (
    <button type="button" className="btn" style={{ minHeight: 34, flexShrink: 0 }} onClick={copy}>
      <Icon name={copied ? 'check' : 'copy'} size={16} />
      {translate(copied ? 'stk.copied' : 'stk.copy')}
    </button>
  );
}
