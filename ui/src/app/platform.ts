// Platform flags from the web view's user agent, for as long as no device record is loaded.

const user_agent = () => (typeof navigator === 'undefined' ? '' : navigator.userAgent);

export function is_mac_agent(agent = user_agent()): boolean {
  return /mac/i.test(agent);
}

export function is_mobile_agent(agent = user_agent()): boolean {
  return /android|iphone|ipad/i.test(agent);
}
