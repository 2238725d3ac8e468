// The public speed-test service that the network test measures against, fixed when the page is
// built. Its path "/__down" answers a GET with a body of as many bytes as the query key `bytes`
// asks for.
export const SPEED_TEST_BASE = 'https://speed.cloudflare.com';
