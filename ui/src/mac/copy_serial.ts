import { full_serial } from '../frame/native_calls';

/**
 * Fetches the full serial and puts it on the clipboard; true once it is there. A failed call, an
 * answer that is no text or an empty one, and a refused clipboard all answer false.
 */
export async function copy_full_serial(): Promise<boolean> {
  try {
    const serial: unknown = await full_serial();
    if (typeof serial !== 'string' || serial === '') return false;
    await navigator.clipboard.writeText(serial);
    return true;
  } catch {
    return false;
  }
}
