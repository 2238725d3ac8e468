import { defineConfig } from 'vitest/config';

/** Apple's coverage check page, unless the build names another (an HTTPS address). */
const MAC_WARRANTY_URL = process.env.PRALIX_MAC_WARRANTY_URL || 'https://checkcoverage.apple.com/';

export default defineConfig({
  esbuild: { jsx: 'automatic' },
  define: { __PRALIX_MAC_WARRANTY_URL__: JSON.stringify(MAC_WARRANTY_URL) },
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
  },
});
