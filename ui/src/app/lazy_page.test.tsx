import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import { button, click, mount, settle, type Mounted } from '../testing/render';
import { failed_chunk, fresh_address, lazy_page } from './lazy_page';

const shown: Mounted[] = [];
const show = (element: Parameters<typeof mount>[0]) => {
  const mounted = mount(element);
  shown.push(mounted);
  return mounted.host;
};

beforeEach(() => set_language('en'));
afterEach(() => {
  shown.splice(0).forEach((m) => m.unmount());
});

interface Greetings {
  Greeting: (p: { name: string }) => string;
}

/** A module that arrives when the test says, or fails to (naming its chunk, as the build makes it). */
function module_on_demand(chunk?: string) {
  const loads: { arrive: () => void; fail: () => void }[] = [];
  const load = () =>
    new Promise<Greetings>((resolve, reject) => {
      loads.push({
        arrive: () => resolve({ Greeting: ({ name }) => `Hello ${name}` }),
        fail: () => reject(chunk ? { chunk, cause: new TypeError('Importing a module script failed.') } : new Error('gone')),
      });
    });
  return { load, loads };
}

/** The same module imported under other addresses, each arriving or failing when the test says. */
function reload_on_demand() {
  const reloads: { address: string; arrive: () => void; fail: () => void }[] = [];
  const reload = (address: string) =>
    new Promise<unknown>((resolve, reject) => {
      reloads.push({
        address,
        arrive: () => resolve({ Greeting: ({ name }: { name: string }) => `Hello again ${name}` }),
        fail: () => reject(new TypeError('Importing a module script failed.')),
      });
    });
  return { reload, reloads };
}

const CHUNK = 'pralix://localhost/assets/Greeting-Ab12Cd34.js';

describe('lazy page', () => {
  it('says it is loading until its script arrives, and draws at once once it was fetched', async () => {
    const { load, loads } = module_on_demand();
    const page = lazy_page(load, (m) => m.Greeting);
    const host = show(<page.Page name="Ann" />);
    await settle();
    expect(host.querySelector('.page-loading')?.textContent).toBe('Loading…');
    loads[0]!.arrive();
    await settle();
    expect(host.textContent).toBe('Hello Ann');
    // A page shown later draws on its first render; nothing is fetched again.
    const later = show(<page.Page name="Bo" />);
    expect(later.textContent).toBe('Hello Bo');
    await page.fetch();
    expect(loads).toHaveLength(1);
  });

  it('fetches once for every caller, and again after a failure', async () => {
    const { load, loads } = module_on_demand();
    const page = lazy_page(load, (m) => m.Greeting);
    const first = page.fetch();
    void page.fetch();
    expect(loads).toHaveLength(1);
    loads[0]!.fail();
    await first;
    const second = page.fetch();
    expect(loads).toHaveLength(2);
    loads[1]!.arrive();
    await second;
    expect(show(<page.Page name="Cy" />).textContent).toBe('Hello Cy');
  });

  it('says so when its script fails, and tries the chunk again under a fresh address only when asked', async () => {
    const { load, loads } = module_on_demand(CHUNK);
    const { reload, reloads } = reload_on_demand();
    const page = lazy_page(load, (m) => m.Greeting, reload);
    const host = show(<page.Page name="Di" />);
    loads[0]!.fail();
    await settle();
    expect(host.textContent).toContain("This page couldn't be loaded.");
    // Shown again later, it still waits to be asked.
    const later = show(<page.Page name="Ed" />);
    await settle();
    expect(later.textContent).toContain("This page couldn't be loaded.");
    expect(loads).toHaveLength(1);
    expect(reloads).toHaveLength(0);

    click(button(host, 'Try again'));
    await settle();
    expect(host.textContent).toBe('Loading…');
    expect(reloads.map((r) => r.address)).toEqual([`${CHUNK}?retry=1`]);
    reloads[0]!.fail();
    await settle();
    click(button(later, 'Try again'));
    await settle();
    // Every try has an address of its own, since a failed one stays failed in the browser.
    expect(reloads.map((r) => r.address)).toEqual([`${CHUNK}?retry=1`, `${CHUNK}?retry=2`]);
    reloads[1]!.arrive();
    await settle();
    expect(host.textContent).toBe('Hello again Di');
    expect(later.textContent).toBe('Hello again Ed');
    expect(loads).toHaveLength(1);
  });

  it('a failure that names no chunk is tried again as it was first loaded', async () => {
    const { load, loads } = module_on_demand();
    const { reload, reloads } = reload_on_demand();
    const page = lazy_page(load, (m) => m.Greeting, reload);
    const host = show(<page.Page name="Fa" />);
    loads[0]!.fail();
    await settle();
    click(button(host, 'Try again'));
    loads[1]!.arrive();
    await settle();
    expect(host.textContent).toBe('Hello Fa');
    expect(reloads).toHaveLength(0);
  });
});

describe('chunk addresses', () => {
  it('reads the address a failed import names, and nothing from anything else', () => {
    expect(failed_chunk({ chunk: CHUNK, cause: new TypeError('x') })).toBe(CHUNK);
    for (const other of [new TypeError('x'), null, undefined, 'text', { chunk: 7 }]) {
      expect(failed_chunk(other)).toBeNull();
    }
  });

  it('makes an address fresh by its query, keeping the path', () => {
    expect(fresh_address(CHUNK, 3)).toBe(`${CHUNK}?retry=3`);
    expect(fresh_address('http://127.0.0.1:4000/assets/A-1.js?retry=1', 2)).toBe('http://127.0.0.1:4000/assets/A-1.js?retry=2');
  });
});

