import { open_system } from '../frame/native_calls';

/**
 * A click handler that opens one of the system's own panes or folders. Its answer is not shown:
 * a pane that does not open simply stays shut.
 */
export const open_pane = (target: string) => (): void => {
  open_system(target).catch(() => false);
};
