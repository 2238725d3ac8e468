import type { JsonObject } from './records';

/** True for a JSON object: not null, not a list. */
export const is_json_object = (value: unknown): value is JsonObject =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
