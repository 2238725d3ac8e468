import { defineConfig } from 'vitest/config';

/** Apple's coverage check page, unless the build names another (an HTTPS address). */
const MAC_WARRANTY_URL = process.env.PRALIX_MAC_WARRANTY_URL || 'https://checkcoverage.apple.com/';

/**
 * The maker's web service behind share links, remote checks and the assistant: an HTTPS address,
 * kept without a trailing slash because every call appends its own path.
 */
function web_service_url(): string {
  const url = (process.env.PRALIX_WEB_SERVICE_URL || 'https://api.pralix.app').replace(/\/+$/, '');
  if (!/^https:\/\/[^/?#]+(\/[^?#]*)?$/.test(url)) {
    throw new Error(`PRALIX_WEB_SERVICE_URL must be an HTTPS address without query or fragment: ${url}`);
  }
  return url;
}

export default defineConfig({
  esbuild: { jsx: 'automatic', charset: 'ascii' },
  define: {
    __PRALIX_MAC_WARRANTY_URL__: JSON.stringify(MAC_WARRANTY_URL),
    __PRALIX_WEB_SERVICE_URL__: JSON.stringify(web_service_url()),
  },
  build: {
    outDir: 'dist',
    // The web view of the oldest supported macOS (10.15) is Safari 13's WebKit.
    target: 'safari13',
    // Every font file stays a file of its own: the native side embeds and serves each one.
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/testing/no_network.ts'],
    // A test's first render loads its modules, which a busy machine slows well past the default 5 s.
    testTimeout: 30_000,
  },
});
