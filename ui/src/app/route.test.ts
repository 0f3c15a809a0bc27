import { describe, expect, it } from "vitest";
import { formatRoute, parseRoute, type Route } from "./route";

const session = { project: "alpha beta", date: "2026-07-01", sessionId: "s/01&x" };

describe("route", () => {
  const roundTrips: Route[] = [
    { view: { kind: "home" }, selected: "" },
    { view: { kind: "home" }, selected: "alpha" },
    { view: { kind: "archive" }, selected: "beta" },
    { view: { kind: "tasks" }, selected: "with #hash & amp=1" },
    { view: { kind: "settings" }, selected: "alpha" },
    { view: { kind: "reports" }, selected: "" },
    { view: { kind: "curate", ...session }, selected: "alpha" },
    { view: { kind: "compile", ...session }, selected: "other" },
  ];
  it.each(roundTrips)("keeps %j through the fragment", (route) => {
    expect(parseRoute(`#${formatRoute(route)}`)).toEqual(route);
  });

  const fallbacks: [string, string, Route][] = [
    ["no fragment", "", { view: { kind: "home" }, selected: "" }],
    [
      "an unknown view",
      "#view=nowhere&project=alpha",
      { view: { kind: "home" }, selected: "alpha" },
    ],
    [
      "a session view without its session",
      "#view=curate&project=alpha&session-project=alpha&date=2026-07-01",
      { view: { kind: "home" }, selected: "alpha" },
    ],
    ["a fragment that is no query", "#%%%", { view: { kind: "home" }, selected: "" }],
  ];
  it.each(fallbacks)("opens home for %s", (_name, fragment, want) => {
    expect(parseRoute(fragment)).toEqual(want);
  });
});
