/** Each tile's label, big value, right-hand figure and status line. */
export const tiles = (host: HTMLElement) =>
  [...host.querySelectorAll('.tilecard')].map((tile) => {
    const [header, big] = tile.children;
    return [
      header!.querySelector('.grow')!.textContent,
      big!.textContent,
      header!.querySelector('b')?.textContent ?? null,
      tile.querySelector('.st')?.textContent ?? null,
    ];
  });
