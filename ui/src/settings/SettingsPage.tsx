import { useState } from 'react';
import type { Language } from '../frame/i18n/translate';
import { translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import { clear_stored_reports } from '../shared/stored_reports';
import { ConfirmButton } from '../frame/widgets/ConfirmButton';
import { GluedText } from '../frame/widgets/GluedText';
import { Icon } from '../frame/widgets';
import type { AppSettings } from './app_settings';
import { UpdatePanel } from './UpdatePanel';

export interface SettingsPageProps {
  settings: AppSettings;
  /** Whether the last change was stored; one that was not holds only until Pralix closes. */
  stored: boolean;
  onChange: (settings: AppSettings) => void;
}

interface Choice<T extends string> {
  value: T;
  label: string;
}

interface RadioGroupProps<T extends string> {
  label: string;
  current: string;
  choices: readonly Choice<T>[];
  choose: (value: T) => void;
}

/** A row of buttons, the current one marked; pressing any, the current one too, chooses it. */
function RadioGroup<T extends string>({ label, current, choices, choose }: RadioGroupProps<T>) {
  return (
    <div className="row gap8 wrap" role="radiogroup" aria-label={label}>
      {choices.map(({ value, label: text }) => (
        <button
          key={value}
          type="button"
          role="radio"
          aria-checked={value === current}
          className={value === current ? 'btn pill-sel' : 'btn'}
          onClick={() => choose(value)}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

/** The language names stand in their own language, whatever the current one. */
const LANGUAGES: readonly Choice<Language>[] = [
  { value: 'vi', label: 'Tiếng Việt' },
  { value: 'en', label: 'English' },
];

const THEMES = ['system', 'light', 'dark'] as const;

export function SettingsPage({ settings, stored, onChange }: SettingsPageProps) {
  /** Whether the reports were deleted when asked: not yet asked, done, or refused by storage. */
  const [cleared, setCleared] = useState<boolean | null>(null);
  return (
    <>
      <PageHeader title={translate('set.title')} />
      <div className="stack gap12" style={{ maxWidth: 720 }}>
        {!stored && (
          <div className="card warn row gap8" role="status">
            <Icon name="warn" size={16} />
            {translate('set.notSaved')}
          </div>
        )}
        <section className="card stack gap8">
          <h2 className="h2">{translate('set.lang')}</h2>
          <p className="cap">{translate('set.langSub')}</p>
          <RadioGroup
            label={translate('set.lang')}
            current={settings.lang}
            choices={LANGUAGES}
            choose={(lang) => onChange({ ...settings, lang })}
          />
        </section>
        <section className="card stack gap8">
          <h2 className="h2">{translate('set.theme')}</h2>
          <RadioGroup
            label={translate('set.theme')}
            current={settings.theme}
            choices={THEMES.map((value) => ({ value, label: translate(`set.theme.${value}`) }))}
            choose={(theme) => onChange({ ...settings, theme })}
          />
        </section>
        <section className="card stack gap8">
          <h2 className="h2">{translate('set.data')}</h2>
          <p style={{ fontSize: 14 }}>
            <GluedText text={translate('set.dataBody')} />
          </p>
          <p className="cap">{translate('set.camMic')}</p>
          <div className="row gap12">
            <ConfirmButton
              label={translate('set.clear')}
              confirm={translate('set.clearAsk')}
              onConfirm={() => setCleared(clear_stored_reports())}
            />
            {cleared !== null && (
              <span className={cleared ? 'cap' : 'cap warn-ink'}>{translate(cleared ? 'set.cleared' : 'set.notCleared')}</span>
            )}
          </div>
        </section>
        <section className="card stack gap8">
          <h2 className="h2">{translate('set.about')}</h2>
          <UpdatePanel />
        </section>
      </div>
    </>
  );
}
