import './frame/theme/style.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { translate } from './frame/i18n/translate';
import { use_theme } from './frame/theme/use_theme';

// The frame's loading state; the root component takes over this entry point.
function Boot() {
  use_theme('system');
  return (
    <div className="app shell mac">
      <main className="content">
        <p className="cap">{translate('app.loading')}</p>
      </main>
    </div>
  );
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <Boot />
    </StrictMode>,
  );
}
