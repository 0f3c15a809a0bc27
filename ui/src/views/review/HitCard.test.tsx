// @vitest-environment happy-dom
import { render } from "preact";
import { afterEach, describe, expect, it } from "vitest";
import { HitCard } from "./HitCard";
import type { Hit } from "./review_logic";

function hit(title: string, summary: string): Hit {
  return {
    project: "shop",
    date: "2026-07-01",
    sessionId: "session-01",
    entry: {
      id: "entry-001-bugfix",
      timestamp: "2026-07-01T09:12:00+02:00",
      tag: "bugfix",
      title,
      summary,
      markdownPath: "/data/shop/2026-07-01/session-01/entry-001-bugfix.md",
    },
  };
}

describe("a search hit", () => {
  const root = document.createElement("div");
  afterEach(() => render(null, root));

  const show = (h: Hit, query: string) =>
    render(<HitCard hit={h} showProject={false} query={query} onOpen={() => {}} />, root);
  const marks = (css: string) =>
    [...root.querySelectorAll(`${css} mark`)].map((m) => m.textContent);

  it("shows its summary as plain text, the matched words marked in title and summary", () => {
    show(
      hit("Fixed the Navbar crash", "**Command:** ```ls build``` failed in the `navbar` <b>x</b>"),
      "navbar",
    );
    const summary = root.querySelector(".rv-hit__summary")!;
    expect(summary.textContent).toBe("Command: ls build failed in the navbar <b>x</b>");
    expect(marks(".rv-hit__summary")).toEqual(["navbar"]);
    expect(marks(".rv-hit__title")).toEqual(["Navbar"]);
    // Entry text is never markup: the raw tag stays text.
    expect(summary.querySelector("b")).toBeNull();
    expect(summary.querySelectorAll("*")).toHaveLength(1);
  });

  it("brings a match deep in a long summary into the lines shown", () => {
    show(
      hit("Slow start", `${"Profiled the loader. ".repeat(20)}The flamegraph showed fonts.`),
      "FLAMEGRAPH",
    );
    const text = root.querySelector(".rv-hit__summary")!.textContent!;
    expect(text.startsWith("…")).toBe(true);
    expect(text.indexOf("flamegraph")).toBeLessThan(70);
    expect(marks(".rv-hit__summary")).toEqual(["flamegraph"]);
    expect(marks(".rv-hit__title")).toEqual([]);
  });
});
