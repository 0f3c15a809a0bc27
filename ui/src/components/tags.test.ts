import { describe, expect, it } from "vitest";
import { badgeClass } from "./tags";

describe("tags", () => {
  it.each([
    ["bugfix", "badge badge-bugfix"],
    ["question", "badge badge-question"],
    ["mystery", "badge badge-update"],
    ["", "badge badge-update"],
  ])("%s", (tag, cls) => {
    expect(badgeClass(tag)).toBe(cls);
  });
});
