import { contrastTests } from './contrast_sweep.mjs';
import { SIZES } from './shop_pages.mjs';

contrastTests('dark', SIZES[1]);
