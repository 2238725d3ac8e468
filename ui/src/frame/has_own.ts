/** Own-property test that works on the older WebKit of the oldest supported macOS. */
export function has_own(object: object, key: PropertyKey): boolean {
  return Object.prototype.hasOwnProperty.call(object, key);
}
