import { defineConfig } from 'vitest/config';

export default defineConfig({
  esbuild: { jsx: 'automatic' },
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
