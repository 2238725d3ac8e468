import { contrastTests } from './contrast_sweep.mjs';
import { SIZES } from './shop_pages.mjs';

contrastTests('light', SIZES[0]);
