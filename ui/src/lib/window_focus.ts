// Marks the page's root element while the window is in the background, so that the style sheet
// can pause endless animations (the watching dot's pulse) nobody is looking at: each of their
// frames costs CPU in a window that otherwise sits idle.

/** The class the root element carries while the window does not have the focus. */
export const kInactiveClass = "window-inactive";

/**
 * Keeps `kInactiveClass` on `root` in step with the focus of `win`, starting with its state now.
 * Answers a function that stops following it.
 */
export function followWindowFocus(
  win: Pick<Window, "addEventListener" | "removeEventListener">,
  doc: Pick<Document, "hasFocus">,
  root: Element,
): () => void {
  const update = (active: boolean) => root.classList.toggle(kInactiveClass, !active);
  const onFocus = () => update(true);
  const onBlur = () => update(false);
  update(doc.hasFocus());
  win.addEventListener("focus", onFocus);
  win.addEventListener("blur", onBlur);
  return () => {
    win.removeEventListener("focus", onFocus);
    win.removeEventListener("blur", onBlur);
  };
}
