// How the page shows a failure: as the text the core gave, unchanged.

/** A rejection's text: the core's own text when it is one, otherwise whatever it says. */
export function errorText(e: unknown): string {
  if (typeof e === "string") return e;
  if (e instanceof Error) return e.message;
  return String(e);
}
