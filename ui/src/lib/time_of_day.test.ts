import { describe, expect, it } from "vitest";
import { localeTime, timeOfDay } from "./time_of_day";

describe("time of day", () => {
  it.each([
    ["2026-07-01T09:05:33+02:00", "09:05"],
    ["2026-07-01T23:59:59.123-05:00", "23:59"],
    ["", ""],
  ])("time of %s", (ts, want) => {
    expect(timeOfDay(ts)).toBe(want);
  });

  it("falls back to the written time when the timestamp cannot be read", () => {
    expect(localeTime("2026-07-01T25:61")).toBe("25:61");
  });
});
