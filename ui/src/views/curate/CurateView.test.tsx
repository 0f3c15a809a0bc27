// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle } from "../../lib/fake_window";
import { discardedText } from "./curate_logic";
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

  it("says on the way back what it discarded", async () => {
    const deleted: string[] = [];
    fakeWindowCore({
      read_session: () => [entry(1, "09:05:00"), entry(2, "13:40:10"), entry(3, "22:30:28")],
      delete_entry: (a) => {
        deleted.push((a as { entryId: string }).entryId);
        return null;
      },
    });
    const back: (string | undefined)[] = [];
    act(() =>
      render(
        <CurateView
          project="shop"
          date="2026-07-01"
          sessionId="session-01"
          onBack={(notice) => back.push(notice)}
        />,
        root,
      ),
    );
    await settle();
    const click = async (el: Element) => {
      act(() => (el as HTMLElement).click());
      await settle();
    };
    const button = (text: string) =>
      [...root.querySelectorAll("button")].find((b) => b.textContent?.trim() === text)!;
    for (const id of ["entry-001-note", "entry-003-note"])
      await click(root.querySelector(`.rv-curate__row[data-entry="${id}"]`)!);
    await click(button("Keep selected, discard 2"));
    await click(button("Confirm: discard 2"));
    expect(deleted).toEqual(["entry-003-note", "entry-001-note"]);
    expect(back).toEqual(["Discarded 2 entries of 2026-07-01 / session-01."]);
    expect(discardedText(1, "2026-07-01", "session-01")).toBe(
      "Discarded 1 entry of 2026-07-01 / session-01.",
    );
  });
});
