// The one shape in which the page's logic modules call the core, so that tests can hand them a
// fake in place of the window's bridge.
import type { Commands } from "../commands";

/** Calls a named command; rejects with the core's error text. */
export type Invoke = <K extends keyof Commands>(
  name: K,
  args: Commands[K]["args"],
) => Promise<Commands[K]["result"]>;
