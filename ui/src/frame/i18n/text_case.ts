// The first letter of a text raised or lowered, for texts that begin a line in one place and
// stand inside a sentence in another.

export const first_upper = (text: string): string => text.charAt(0).toLocaleUpperCase() + text.slice(1);

export const first_lower = (text: string): string => text.charAt(0).toLocaleLowerCase() + text.slice(1);
