import { defineConfig } from "vitest/config";

// The page is served from the program's own scheme, so every asset is addressed from the root and
// nothing may end up inline (the window's Content-Security-Policy forbids inline script).
export default defineConfig({
  base: "/",
  build: {
    target: "es2021",
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
  },
  esbuild: {
    jsx: "automatic",
    jsxImportSource: "preact",
  },
  test: {
    environment: "node",
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
