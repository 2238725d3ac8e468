import { translate } from '../../frame/i18n/translate';

/** A pulsing dot and "Thinking…", while the assistant writes its answer. */
export function Thinking() {
  return (
    <span className="row gap8">
      <span className="scan-dot" />
      {translate('ai.thinking')}
    </span>
  );
}
