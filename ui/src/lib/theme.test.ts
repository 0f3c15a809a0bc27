import { describe, expect, it } from "vitest";
import { otherTheme, storedTheme } from "./theme";

function storage(value: string | null): Pick<Storage, "getItem"> {
  return { getItem: (key) => (key === "qtpd-theme" ? value : null) };
}

describe("storedTheme", () => {
  const cases: [string | null, string][] = [
    ["dark", "dark"],
    ["light", "light"],
    [null, "light"],
    ["", "light"],
    ["Dark", "light"],
    [" dark", "light"],
    ["purple", "light"],
  ];
  it.each(cases)("%j reads as %s", (value, want) => {
    expect(storedTheme(storage(value))).toBe(want);
  });

  it("reads light when storage throws", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
    };
    expect(storedTheme(broken)).toBe("light");
  });
});

describe("otherTheme", () => {
  it("flips", () => {
    expect(otherTheme("dark")).toBe("light");
    expect(otherTheme("light")).toBe("dark");
  });
});
