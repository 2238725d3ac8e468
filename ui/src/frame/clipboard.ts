// The web view's clipboard, for copy buttons.

/** Writes the text; true when it was written, false when the clipboard refused or is missing. */
export async function copy_text(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
