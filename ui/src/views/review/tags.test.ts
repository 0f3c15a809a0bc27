import { describe, expect, it } from "vitest";
import { badgeClass } from "./tags";

describe("tags", () => {
  it.each([
    ["bugfix", "rv-badge rv-badge--bugfix"],
    ["question", "rv-badge rv-badge--question"],
    ["mystery", "rv-badge rv-badge--update"],
    ["", "rv-badge rv-badge--update"],
  ])("%s", (tag, cls) => {
    expect(badgeClass(tag)).toBe(cls);
  });
});
