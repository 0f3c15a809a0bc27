import { render } from "preact";
import { App } from "./App";
import { applyStoredTheme } from "./lib/theme";

// The theme is applied before the first paint, so the page never flashes the other palette.
applyStoredTheme();

const root = document.getElementById("app");
if (root) render(<App />, root);
