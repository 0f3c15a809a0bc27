import { describe, expect, it } from "vitest";
import { clockTime, timeOfDay } from "./time_of_day";

describe("time of day", () => {
  it.each([
    ["2026-07-01T09:05:33+02:00", "09:05"],
    ["2026-07-01T23:59:59.123-05:00", "23:59"],
    ["", ""],
  ])("time of %s", (ts, want) => {
    expect(timeOfDay(ts)).toBe(want);
  });
});

describe("the one clock", () => {
  // The time as written in the timestamp, in the locale's own clock.
  it.each([
    ["de-DE", "2026-07-01T22:30:28+02:00", "22:30"],
    ["en-GB", "2026-07-01T22:30:28-05:00", "22:30"],
    ["fr-FR", "2026-07-01T09:05:00Z", "09:05"],
    ["en-US", "2026-07-01T22:30:28+02:00", "10:30 PM"],
    ["en-US", "2026-07-01T00:15:00+02:00", "12:15 AM"],
  ])("%s writes %s as %s", (locale, ts, want) => {
    // Some engines put a narrow no-break space before the day period.
    expect(clockTime(ts, locale).replace(/\s/gu, " ")).toBe(want);
  });

  it("writes the same instant the same way in every view, whatever the zone of the machine", () => {
    const ts = "2026-07-01T23:45:00+09:00";
    expect(clockTime(ts, "de-DE")).toBe("23:45");
  });

  it.each([
    ["2026-07-01T25:61", "25:61"],
    ["not a time", "not a time"],
    ["", ""],
  ])("leaves %j readable", (ts, want) => {
    expect(clockTime(ts, "de-DE")).toBe(want);
  });
});
