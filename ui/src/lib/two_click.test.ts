import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TwoClick, kDisarmAfterMs } from "./two_click";

describe("TwoClick", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup() {
    const changes: (string | null)[] = [];
    const performed: string[] = [];
    const group = new TwoClick<string>((armed) => changes.push(armed));
    const click = (key: string) => group.click(key, () => performed.push(key));
    return { group, changes, performed, click };
  }

  it("arms on the first click and performs on a second within the window", () => {
    const { group, changes, performed, click } = setup();
    expect(click("a")).toBe(false);
    expect(group.armed).toBe("a");
    vi.advanceTimersByTime(kDisarmAfterMs - 1);
    expect(click("a")).toBe(true);
    expect(performed).toEqual(["a"]);
    expect(group.armed).toBeNull();
    expect(changes).toEqual(["a", null]);
    // Nothing fires later: the timer went with the second click.
    vi.advanceTimersByTime(10 * kDisarmAfterMs);
    expect(changes).toEqual(["a", null]);
  });

  it("disarms itself after the window and a later click only arms again", () => {
    const { group, changes, performed, click } = setup();
    click("a");
    vi.advanceTimersByTime(kDisarmAfterMs);
    expect(group.armed).toBeNull();
    expect(changes).toEqual(["a", null]);
    expect(click("a")).toBe(false);
    expect(performed).toEqual([]);
    expect(group.armed).toBe("a");
  });

  it("moves the arming to another control and restarts the window", () => {
    const { group, performed, click } = setup();
    click("a");
    vi.advanceTimersByTime(2000);
    click("b");
    expect(group.armed).toBe("b");
    vi.advanceTimersByTime(2000);
    expect(group.armed).toBe("b");
    expect(click("a")).toBe(false);
    expect(performed).toEqual([]);
    vi.advanceTimersByTime(kDisarmAfterMs);
    expect(group.armed).toBeNull();
  });

  it("disarm and dispose stop the timer", () => {
    const { group, changes, click } = setup();
    click("a");
    group.disarm();
    group.disarm();
    expect(changes).toEqual(["a", null]);
    click("b");
    group.dispose();
    vi.advanceTimersByTime(kDisarmAfterMs * 2);
    expect(changes).toEqual(["a", null, "b"]);
    expect(group.armed).toBeNull();
  });
});
