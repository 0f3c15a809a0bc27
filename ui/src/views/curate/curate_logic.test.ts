import { describe, expect, it } from "vitest";
import { fakeCore } from "../../lib/fake_core";
import { discardEntries, keepLabel } from "./curate_logic";

describe("curate", () => {
  it.each([
    [0, "Keep selected"],
    [1, "Keep selected, discard 1"],
    [3, "Keep selected, discard 3"],
  ])("label with %d to discard", (n, text) => {
    expect(keepLabel(n)).toBe(text);
  });

  it("deletes in order and stops at the first failure", async () => {
    const args = (id: string) =>
      `delete_entry {"project":"p","date":"2026-07-01","sessionId":"session-01","entryId":"${id}"}`;
    const { invoke, calls } = fakeCore({
      [args("e1")]: null,
      [args("e2")]: new Error("Entry not found: e2"),
      [args("e3")]: null,
    });
    await expect(
      discardEntries(invoke, "p", "2026-07-01", "session-01", ["e1", "e2", "e3"]),
    ).rejects.toBe("Entry not found: e2");
    expect(calls).toEqual([args("e1"), args("e2")]);
  });
});
