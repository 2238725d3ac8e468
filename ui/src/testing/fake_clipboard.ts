// A stand-in for the system clipboard: it keeps what the page writes, or refuses every write once
// `refuse` is set.

export interface FakeClipboard {
  readonly written: string[];
  refuse: boolean;
}

export function install_clipboard(): FakeClipboard {
  const clipboard: FakeClipboard = { written: [], refuse: false };
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: {
      writeText: async (text: string) => {
        if (clipboard.refuse) throw new Error('refused');
        clipboard.written.push(text);
      },
    },
  });
  return clipboard;
}

export function remove_clipboard(): void {
  delete (navigator as { clipboard?: unknown }).clipboard;
}
