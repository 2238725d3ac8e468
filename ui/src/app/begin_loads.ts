// Imported by the entry script ahead of the interface, so that the start-up loads are on their
// way before the rest of it (the toolkit, the translations, the pages) is even evaluated.
import { begin_startup_loads } from './use_startup_records';

if (typeof document !== 'undefined' && document.getElementById('root')) begin_startup_loads();
