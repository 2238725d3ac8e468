import { afterEach, describe, expect, it } from 'vitest';
import { mount, settle, type Mounted } from '../testing/render';
import { lazy_page } from './lazy_page';

const shown: Mounted[] = [];
const show = (element: Parameters<typeof mount>[0]) => {
  const mounted = mount(element);
  shown.push(mounted);
  return mounted.host;
};

afterEach(() => {
  shown.splice(0).forEach((m) => m.unmount());
});

/** A module that arrives when the test says, or fails to. */
function module_on_demand() {
  const loads: { arrive: () => void; fail: () => void }[] = [];
  const load = () =>
    new Promise<{ Greeting: (p: { name: string }) => string }>((resolve, reject) => {
      loads.push({ arrive: () => resolve({ Greeting: ({ name }) => `Hello ${name}` }), fail: () => reject(new Error('gone')) });
    });
  return { load, loads };
}

describe('lazy page', () => {
  it('shows nothing until its script arrives, and at once once it was fetched', async () => {
    const { load, loads } = module_on_demand();
    const page = lazy_page(load, (m) => m.Greeting);
    const host = show(<page.Page name="Ann" />);
    await settle();
    expect(host.textContent).toBe('');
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
});
