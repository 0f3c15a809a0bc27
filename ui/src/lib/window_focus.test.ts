import { describe, expect, it } from "vitest";
import { followWindowFocus, kInactiveClass } from "./window_focus";

// The tests run without a DOM: a bare event target stands in for the window, and a set of
// class names for the root element.
function fakeRoot() {
  const names = new Set<string>();
  const classList = {
    toggle: (name: string, force?: boolean) => {
      const on = force ?? !names.has(name);
      if (on) names.add(name);
      else names.delete(name);
      return on;
    },
  };
  return { root: { classList } as unknown as Element, inactive: () => names.has(kInactiveClass) };
}

function fakeWindow() {
  return new EventTarget() as unknown as Window;
}

describe("followWindowFocus", () => {
  it.each([
    [true, false],
    [false, true],
  ])("starts from the focus now (focused %s: inactive %s)", (focused, inactive) => {
    const { root, inactive: isInactive } = fakeRoot();
    const stop = followWindowFocus(fakeWindow(), { hasFocus: () => focused }, root);
    expect(isInactive()).toBe(inactive);
    stop();
  });

  it("follows blur and focus until stopped", () => {
    const { root, inactive } = fakeRoot();
    const win = fakeWindow();
    const stop = followWindowFocus(win, { hasFocus: () => true }, root);
    win.dispatchEvent(new Event("blur"));
    expect(inactive()).toBe(true);
    win.dispatchEvent(new Event("focus"));
    expect(inactive()).toBe(false);
    stop();
    win.dispatchEvent(new Event("blur"));
    expect(inactive()).toBe(false);
  });
});
