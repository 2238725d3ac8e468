import { contrastTests } from './contrast_sweep.mjs';

contrastTests('light');
