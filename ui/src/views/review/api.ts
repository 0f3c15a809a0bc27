// The one shape in which the review view's modules call the core, so that tests can hand them a
// fake in place of the window's bridge.
import type { Commands } from "../../commands";

/** Calls a named command; rejects with the core's error text. */
export type Invoke = <K extends keyof Commands>(
  name: K,
  args: Commands[K]["args"],
) => Promise<Commands[K]["result"]>;

/** A rejection's text: the core's own text when it is one, otherwise whatever it says. */
export function errorText(e: unknown): string {
  if (typeof e === "string") return e;
  if (e instanceof Error) return e.message;
  return String(e);
}
