// The user's once-given agreement that reports may be sent to the assistant.

export const CONSENT_KEY = 'pralix.aiConsent.v1';

/** Only the stored text "1" is consent. */
export function has_ai_consent(): boolean {
  try {
    return window.localStorage.getItem(CONSENT_KEY) === '1';
  } catch {
    return false;
  }
}

/** Keeps the agreement; without storage it holds for this visit only. */
export function store_ai_consent(): void {
  try {
    window.localStorage.setItem(CONSENT_KEY, '1');
  } catch {
    // Not kept: the next visit asks again.
  }
}
