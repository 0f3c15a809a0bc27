import { describe, expect, it } from "vitest";
import type { TaskCard } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import { syncBoard } from "./board_sync";
import { card as boardCard } from "./test_cards";

// Cards the model moved to "done" carry its source.
function card(id: string, column: string) {
  return boardCard(id, column, column === "done" ? "ai" : "manual");
}

describe("syncBoard", () => {
  const list = 'list_tasks {"project":"shop"}';
  const sync = 'sync_board_with_ai {"project":"shop"}';
  // The board as the core has it after the sync: one card moved before any failure.
  const after = [card("task-1", "done"), card("task-2", "todo")];

  const cases: [string, unknown, string | null][] = [
    ["a finished sync", 1, null],
    [
      "a sync that failed part-way",
      new Error("Cannot read session-03: Permission denied"),
      "Cannot read session-03: Permission denied",
    ],
  ];
  it.each(cases)("reloads the board after %s", async (_name, answer, want) => {
    const core = fakeCore({ [sync]: answer, [list]: after });
    let shown: TaskCard[] = [card("task-1", "todo"), card("task-2", "todo")];
    const reload = async () => {
      shown = await core.invoke("list_tasks", { project: "shop" });
    };
    expect(await syncBoard(core.invoke, "shop", reload)).toBe(want);
    expect(core.calls).toEqual([sync, list]);
    expect(shown.map((c) => `${c.id}/${c.column}`)).toEqual(["task-1/done", "task-2/todo"]);
  });
});
