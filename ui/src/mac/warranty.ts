// Where the user looks up a device's warranty.

declare const __PRALIX_MAC_WARRANTY_URL__: string;

/** The warranty lookup of a Mac, a setting fixed when the page is built. */
export const MAC_WARRANTY_URL: string = __PRALIX_MAC_WARRANTY_URL__;

/**
 * A Mac always gets Apple's page, whatever the vendor text says (also when there is none). Other
 * devices have no page in this program.
 */
export function warranty_page_url(_vendor: string | null | undefined, mac: boolean): string | undefined {
  return mac ? MAC_WARRANTY_URL : undefined;
}
