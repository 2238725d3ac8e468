// Every test file starts with a fetch that refuses, so no page code under test reaches beyond
// this machine; a test that needs answers stubs its own.
globalThis.fetch = () => Promise.reject(new TypeError('no network in tests'));
