import { contrastTests } from './contrast_sweep.mjs';

contrastTests('dark');
