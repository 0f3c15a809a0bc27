import { describe, expect, it } from "vitest";
import { countsByKind, linesOf, patternProblems } from "./privacy";

describe("privacy lists", () => {
  it("checks each pattern line and names the faulty ones by line", async () => {
    const asked: string[] = [];
    const check = (p: string) => {
      asked.push(p);
      return Promise.resolve(p.includes("(") && !p.includes(")") ? `Pattern "${p}": bad` : null);
    };
    const problems = await patternProblems("ACME-[0-9]+\n\n(open\n  \nok", check);
    expect([...problems]).toEqual([[3, 'Pattern "(open": bad']]);
    // Blank lines are not sent to be checked.
    expect(asked).toEqual(["ACME-[0-9]+", "(open", "ok"]);
  });

  it("drops blank lines and orders today's counts", () => {
    expect(linesOf("a\n \nb\n")).toEqual(["a", "b"]);
    expect(countsByKind({ token: 1, "GitHub token": 3, password: 3 })).toEqual([
      ["GitHub token", 3],
      ["password", 3],
      ["token", 1],
    ]);
  });
});
