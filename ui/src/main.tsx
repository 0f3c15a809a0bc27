import { render } from "preact";
import { App } from "./App";
import { applyStoredTheme } from "./lib/theme";
import { followWindowFocus } from "./lib/window_focus";

// The theme is applied before the first paint, so the page never flashes the other palette.
applyStoredTheme();
followWindowFocus(window, document, document.documentElement);

const root = document.getElementById("app");
if (root) render(<App />, root);
