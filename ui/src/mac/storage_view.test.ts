import { describe, expect, it } from 'vitest';
import type { StorageScan } from '../frame/records';
import { files_over, folder_of, segment_percent, storage_rows, threshold_label, trash_unreadable } from './storage_view';

const GB = 1e9;

const scan = (over: Partial<StorageScan> = {}): StorageScan => ({
  total_bytes: 500 * GB,
  free_bytes: 200 * GB,
  fs_free_bytes: null,
  categories: [
    { id: 'apps', bytes: 40 * GB, partial: false },
    { id: 'caches', bytes: 10 * GB, partial: true },
    { id: 'trash', bytes: 0, partial: true },
    { id: 'downloads', bytes: 25 * GB, partial: false },
    { id: 'desktop', bytes: 0, partial: false },
    { id: 'documents', bytes: 5 * GB, partial: false },
  ],
  large_files: [],
  ms: 3200,
  ...over,
});

describe('storage_rows', () => {
  it.each([
    [
      'a scan: empty categories left out, the rest of the used space as "other"',
      scan(),
      ['apps 40 ', 'caches 10 partial', 'downloads 25 ', 'documents 5 ', 'other 220 '],
    ],
    [
      'categories adding up to more than the used space: "other" at zero, still listed',
      scan({ free_bytes: 450 * GB }),
      ['apps 40 ', 'caches 10 partial', 'downloads 25 ', 'documents 5 ', 'other 0 '],
    ],
    ['the empty record of a broken scan', scan({ total_bytes: 0, free_bytes: 0, categories: [] }), ['other 0 ']],
    [
      'categories that are no record or hold no size',
      scan({ categories: [null, { id: 'apps', bytes: '3' }, { id: 'caches', bytes: 2 * GB }] as never }),
      ['caches 2 ', 'other 298 '],
    ],
    ['a record without categories', { total_bytes: 100 * GB, free_bytes: 40 * GB } as StorageScan, ['other 60 ']],
  ])('%s', (_, record, want) => {
    expect(storage_rows(record).map((r) => `${r.id} ${r.bytes / GB} ${r.partial ? 'partial' : ''}`)).toEqual(want);
  });

  it('draws no segment on a disk of no known size', () => {
    expect([segment_percent(50 * GB, 500 * GB), segment_percent(5, 0)]).toEqual([10, 0]);
  });

  it.each([
    [scan(), true],
    [scan({ categories: [{ id: 'trash', bytes: 3, partial: false }] }), false],
    [null, false],
  ])('tells a Trash it could not read (%#)', (record, want) => {
    expect(trash_unreadable(record)).toBe(want);
  });
});

describe('large-file filter', () => {
  const files = [5e9, 1e9, 999_999_999, 314_572_800].map((bytes, i) => ({
    path: `/Users/a/Downloads/f${i}.iso`,
    name: `f${i}.iso`,
    bytes,
    modified: null,
  }));

  it.each([
    [300, ['f0.iso', 'f1.iso', 'f2.iso', 'f3.iso']],
    [1000, ['f0.iso', 'f1.iso']],
    [5000, ['f0.iso']],
  ])('of %d MB keeps %j', (mb, want) => {
    expect(files_over(scan({ large_files: files }), mb).map((f) => f.name)).toEqual(want);
  });

  it('has nothing to filter without a scan or a list', () => {
    expect([files_over(null, 300), files_over({} as StorageScan, 300)]).toEqual([[], []]);
  });

  it.each([
    [300, '300 MB'],
    [1000, '1 GB'],
    [5000, '5 GB'],
  ])('labels %d as %s', (mb, want) => {
    expect(threshold_label(mb)).toBe(want);
  });
});

describe('folder_of', () => {
  it.each([
    ['/Users/a/Downloads/x.iso', '/Users/a/Downloads'],
    ['C:\\Users\\a\\x.iso', 'C:\\Users\\a'],
    ['x.iso', ''],
    [undefined, ''],
  ])('of %j is %j', (path, want) => {
    expect(folder_of(path)).toBe(want);
  });
});
