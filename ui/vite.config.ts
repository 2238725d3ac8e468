import path from 'node:path';
import type { Plugin } from 'vite';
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

/**
 * A chunk import that fails rejects with the chunk's address as `chunk`: the browser keeps a
 * failed module failed under its address, so the page loads it again under a fresh one.
 */
function chunk_address_on_failure(): Plugin {
  return {
    name: 'pralix:chunk-address-on-failure',
    renderDynamicImport({ chunk, targetChunk }) {
      if (!targetChunk) return null;
      const relative = `./${path.posix.relative(path.posix.dirname(chunk.fileName), targetChunk.fileName)}`;
      const address = `new URL(${JSON.stringify(relative)}, import.meta.url).href`;
      return {
        left: 'import(',
        right: `).catch(function (cause) { throw { chunk: ${address}, cause: cause }; })`,
      };
    },
  };
}

export default defineConfig({
  plugins: [chunk_address_on_failure()],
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
