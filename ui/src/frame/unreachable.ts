/**
 * The end of a switch that names every member of a union: a member added later fails the type
 * check here, and a value from outside the union fails loudly instead of passing as none.
 */
export function unreachable(value: never): never {
  throw new Error(`No case for ${String(value)}`);
}
