// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DayList, type DayListProps } from "./DayList";

// The one observer the list makes, driven by hand: "scrolled into sight" is a call here.
let seen: ((entries: { isIntersecting: boolean }[]) => void) | null = null;
class FakeObserver {
  constructor(callback: (entries: { isIntersecting: boolean }[]) => void) {
    seen = callback;
  }
  observe() {}
  disconnect() {}
}

function days(n: number): string[] {
  const out: string[] = [];
  for (let i = 0; i < n; i++)
    out.push(new Date(Date.UTC(2026, 0, 1) - i * 864e5).toISOString().slice(0, 10));
  return out;
}

function props(dates: string[], selected: string | null): DayListProps {
  const nothing = () => {};
  return {
    dates,
    filter: "",
    selected,
    menuFor: null,
    deleteArmed: null,
    canDelete: true,
    error: null,
    onFilter: nothing,
    onSelect: nothing,
    onMenu: nothing,
    onDelete: nothing,
  };
}

describe("the day list of a long log", () => {
  let root: HTMLElement;
  beforeEach(() => {
    (globalThis as { IntersectionObserver?: unknown }).IntersectionObserver = FakeObserver;
    root = document.createElement("div");
    document.body.append(root);
  });
  afterEach(() => {
    render(null, root);
    root.remove();
    delete (globalThis as { IntersectionObserver?: unknown }).IntersectionObserver;
  });
  const drawn = () => root.querySelectorAll("li.rv-day").length;

  it("draws a page of days and the next as the end scrolls into sight", () => {
    const all = days(1825);
    act(() => render(<DayList {...props(all, all[0])} />, root));
    expect(drawn()).toBe(60);
    act(() => seen?.([{ isIntersecting: true }]));
    expect(drawn()).toBe(120);
    act(() => seen?.([{ isIntersecting: false }]));
    expect(drawn()).toBe(120);
  });

  it("always draws the selected day, however far down", () => {
    const all = days(1825);
    act(() => render(<DayList {...props(all, all[700])} />, root));
    expect(drawn()).toBe(701);
    expect(root.querySelector('[aria-current="date"]')?.textContent).toBe(all[700]);
  });
});
