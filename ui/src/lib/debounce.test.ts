import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { debounce } from "./debounce";

describe("debounce", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("runs once, with the last arguments, after the calls pause", () => {
    const calls: string[] = [];
    const later = debounce((q: string) => calls.push(q), 250);
    later("a");
    vi.advanceTimersByTime(200);
    later("ab");
    vi.advanceTimersByTime(249);
    expect(calls).toEqual([]);
    expect(later.pending()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(calls).toEqual(["ab"]);
    expect(later.pending()).toBe(false);
    later("abc");
    vi.advanceTimersByTime(250);
    expect(calls).toEqual(["ab", "abc"]);
  });

  it("cancel drops the waiting call", () => {
    const calls: number[] = [];
    const later = debounce((n: number) => calls.push(n), 250);
    later(1);
    later.cancel();
    vi.advanceTimersByTime(1000);
    expect(calls).toEqual([]);
    expect(later.pending()).toBe(false);
  });
});
