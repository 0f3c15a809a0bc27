import { describe, expect, it } from "vitest";
import type { TaskCard } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import { kNoModelText, kNothingOpenText, syncBoard } from "./board_sync";
import { card as boardCard } from "./test_cards";

// Cards the model moved to "done" carry its source.
function card(id: string, column: string) {
  return boardCard(id, column, column === "done" ? "ai" : "manual");
}

describe("syncBoard", () => {
  const list = 'list_tasks {"project":"shop"}';
  const sync = 'sync_board_with_ai {"project":"shop"}';
  const config = "get_ai_config {}";
  const model = {
    endpoint: "http://127.0.0.1:8080",
    model: "",
    visionEndpoint: "",
    visionModel: "",
  };
  const before = [card("task-1", "todo"), card("task-2", "todo")];
  // The board as the core has it after the sync: one card moved before any failure.
  const after = [card("task-1", "done"), card("task-2", "todo")];

  const cases: { name: string; answer: unknown; text: string; failed: boolean }[] = [
    {
      name: "a sync that moved one card",
      answer: 1,
      text: "Moved 1 card to match the log.",
      failed: false,
    },
    {
      name: "a sync that moved three",
      answer: 3,
      text: "Moved 3 cards to match the log.",
      failed: false,
    },
    {
      name: "a sync that moved none",
      answer: 0,
      text: "No card moved: none matches what the log holds of the last days.",
      failed: false,
    },
    {
      name: "a sync that failed part-way",
      answer: new Error("Cannot read session-03: Permission denied"),
      text: "Cannot read session-03: Permission denied",
      failed: true,
    },
  ];
  it.each(cases)("says what $name did and reloads the board", async (c) => {
    const core = fakeCore({ [config]: model, [sync]: c.answer, [list]: after });
    let shown: TaskCard[] = before;
    const reload = async () => {
      shown = await core.invoke("list_tasks", { project: "shop" });
    };
    expect(await syncBoard(core.invoke, "shop", before, reload)).toEqual({
      text: c.text,
      failed: c.failed,
    });
    expect(core.calls).toEqual([config, sync, list]);
    expect(shown.map((x) => `${x.id}/${x.column}`)).toEqual(["task-1/done", "task-2/todo"]);
  });

  it.each([
    {
      name: "without a model server it says why and asks nothing",
      cards: before,
      endpoint: "  ",
      text: kNoModelText,
      calls: [config],
    },
    {
      name: "without an open card it says so and asks nothing",
      cards: [card("task-1", "done")],
      endpoint: "http://127.0.0.1:8080",
      text: kNothingOpenText,
      calls: [],
    },
  ])("$name", async (c) => {
    const core = fakeCore({ [config]: { ...model, endpoint: c.endpoint } });
    let reloaded = false;
    const outcome = await syncBoard(core.invoke, "shop", c.cards, async () => {
      reloaded = true;
    });
    expect(outcome).toEqual({ text: c.text, failed: false });
    expect(core.calls).toEqual(c.calls);
    expect(reloaded).toBe(false);
  });

  it("names the place to set the model by its name in the settings", () => {
    expect(kNoModelText).toContain("Settings → AI provider");
  });
});
