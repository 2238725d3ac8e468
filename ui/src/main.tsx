import './frame/theme/style.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './frame/root/AppRoot';
import { begin_startup_loads } from './frame/root/use_startup_records';

const root = document.getElementById('root');
if (root) {
  begin_startup_loads();
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
