import { describe, expect, it } from 'vitest';
import { MAC_WARRANTY_URL, warranty_page_url } from './warranty';

describe('warranty_page_url', () => {
  it.each([
    ['Apple', true, MAC_WARRANTY_URL],
    [null, true, MAC_WARRANTY_URL],
    ['Dell Inc.', true, MAC_WARRANTY_URL],
    ['Apple', false, undefined],
  ])('of vendor %s with the Mac flag %s', (vendor, mac, want) => {
    expect(warranty_page_url(vendor, mac)).toBe(want);
  });

  it('is an https address', () => {
    expect(new URL(MAC_WARRANTY_URL).protocol).toBe('https:');
  });
});
