import { describe, expect, it } from "vitest";
import { newestFirst } from "./entry_order";

describe("newest first", () => {
  const at = (e: { t: string }) => e.t;
  it.each([
    {
      name: "a day written oldest first",
      ts: ["2026-07-01T09:00:00+02:00", "2026-07-01T10:30:00+02:00", "2026-07-01T22:15:00+02:00"],
      want: ["2026-07-01T22:15:00+02:00", "2026-07-01T10:30:00+02:00", "2026-07-01T09:00:00+02:00"],
    },
    {
      name: "days across a month's end",
      ts: ["2026-06-30T23:59:00+02:00", "2026-07-01T00:01:00+02:00"],
      want: ["2026-07-01T00:01:00+02:00", "2026-06-30T23:59:00+02:00"],
    },
    { name: "nothing", ts: [], want: [] },
  ])("$name", ({ ts, want }) => {
    expect(
      newestFirst(
        ts.map((t) => ({ t })),
        at,
      ).map(at),
    ).toEqual(want);
  });

  it("keeps the order of entries written in the same second", () => {
    const same = "2026-07-01T09:00:00+02:00";
    const items = [
      { t: same, id: "a" },
      { t: "2026-07-01T08:00:00+02:00", id: "b" },
      { t: same, id: "c" },
    ];
    expect(newestFirst(items, at).map((e) => e.id)).toEqual(["a", "c", "b"]);
  });
});
