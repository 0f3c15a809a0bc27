// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle } from "../../lib/fake_window";
import { clockTime } from "../../lib/time_of_day";
import { CurateView } from "./CurateView";

const entry = (n: number, time: string) => ({
  id: `entry-00${n}-note`,
  timestamp: `2026-07-01T${time}+02:00`,
  tag: "note",
  title: `Entry ${n}`,
  summary: "s",
  markdownPath: `/d/entry-00${n}-note.md`,
});

describe("the curate view", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  it("lists the session newest first, each time on the one clock", async () => {
    // The session as its files are read: oldest first.
    fakeWindowCore({
      read_session: () => [entry(1, "09:05:00"), entry(2, "13:40:10"), entry(3, "22:30:28")],
    });
    act(() =>
      render(
        <CurateView project="shop" date="2026-07-01" sessionId="session-01" onBack={() => {}} />,
        root,
      ),
    );
    await settle();
    const rows = [...root.querySelectorAll(".rv-curate__row")];
    expect(rows.map((r) => r.querySelector(".rv-curate__title")!.textContent)).toEqual([
      "Entry 3",
      "Entry 2",
      "Entry 1",
    ]);
    expect(rows.map((r) => r.querySelector(".rv-curate__time")!.textContent)).toEqual([
      clockTime("2026-07-01T22:30:28+02:00"),
      clockTime("2026-07-01T13:40:10+02:00"),
      clockTime("2026-07-01T09:05:00+02:00"),
    ]);
  });
});
