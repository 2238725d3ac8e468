// Before React, whose scheduler picks its way of queueing tasks when it is evaluated.
import './frame/set_immediate';
import './app/begin_loads';
import './frame/theme/style.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './app/AppRoot';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
