import { describe, expect, it } from "vitest";
import type { TaskCard } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import type { Invoke } from "../../lib/invoke";
import { type ColumnKey, editFormOf } from "./board";
import { createBoardStore } from "./board_store";
import { card } from "./test_cards";

const kList = 'list_tasks {"project":"shop"}';
const kAll = "list_all_tasks {}";
const kCards = [card("task-1", "todo"), card("task-2", "doing")];

/** A store showing the board of "shop", its opening load done and its calls forgotten. */
async function opened(answers: Record<string, unknown> = {}) {
  const core = fakeCore({ [kList]: kCards, [kAll]: [["shop", kCards[0]]], ...answers });
  const board = createBoardStore(core.invoke, "shop");
  await board.show("shop");
  core.calls.length = 0;
  return { board, calls: core.calls };
}

const shown = (cards: readonly TaskCard[]) => cards.map((c) => `${c.id}/${c.column}`);

describe("board store: a drop", () => {
  const move = (id: string, column: string) =>
    `move_task ${JSON.stringify({ project: "shop", id, column })}`;
  const cases: {
    name: string;
    all?: boolean;
    id: string;
    to: ColumnKey;
    calls: string[];
  }[] = [
    {
      name: "on another column moves the card and reloads",
      id: "task-1",
      to: "done",
      calls: [move("task-1", "done"), kList],
    },
    { name: "on the card's own column sends nothing", id: "task-2", to: "doing", calls: [] },
    {
      name: "of a card the board does not hold sends nothing",
      id: "task-9",
      to: "done",
      calls: [],
    },
    { name: "of nothing (a drag from elsewhere) sends nothing", id: "", to: "done", calls: [] },
    {
      name: "in the all-projects board sends nothing",
      all: true,
      id: "task-1",
      to: "done",
      calls: [],
    },
  ];
  it.each(cases)("$name", async (c) => {
    const { board, calls } = await opened({ [move("task-1", "done")]: null });
    if (c.all) {
      await board.switchMode("all");
      calls.length = 0;
    }
    await board.drop(c.id, c.to);
    expect(calls).toEqual(c.calls);
    expect(board.get().error).toBeNull();
  });

  it("that fails shows the core's text and does not reload", async () => {
    const { board, calls } = await opened({
      [move("task-1", "done")]: new Error("Cannot write tasks.json: Permission denied"),
    });
    await board.drop("task-1", "done");
    expect(calls).toEqual([move("task-1", "done")]);
    expect(board.get().error).toBe("Cannot write tasks.json: Permission denied");
    expect(shown(board.get().cards)).toEqual(["task-1/todo", "task-2/doing"]);
  });
});

describe("board store: adding a card", () => {
  const create = `create_task ${JSON.stringify({
    project: "shop",
    title: "Fix the login",
    description: "",
    tag: "task",
    column: "doing",
  })}`;

  it("adds once for two quick Enters, then empties the field", async () => {
    const { board, calls } = await opened({ [create]: null });
    board.setText("doing", "  Fix the login ");
    await Promise.all([board.add("doing"), board.add("doing")]);
    expect(calls).toEqual([create, kList]);
    expect(board.get().texts).toEqual({ todo: "", doing: "", done: "" });
  });

  it("keeps the text when the add fails, and adds nothing for a blank one", async () => {
    const { board, calls } = await opened({ [create]: new Error("The board is damaged") });
    board.setText("todo", "   ");
    await board.add("todo");
    expect(calls).toEqual([]);
    board.setText("doing", "Fix the login");
    await board.add("doing");
    expect(calls).toEqual([create]);
    expect(board.get().texts.doing).toBe("Fix the login");
    expect(board.get().error).toBe("The board is damaged");
  });
});

describe("board store: editing a card and the focus after it", () => {
  const form = { ...editFormOf(kCards[1]!), title: "New title" };
  const update = `update_task ${JSON.stringify({
    project: "shop",
    id: "task-2",
    title: "New title",
    description: "",
    tag: "task",
  })}`;

  const cases: {
    name: string;
    act: (board: ReturnType<typeof createBoardStore>) => Promise<void> | void;
    answer?: unknown;
    editing: boolean;
    focus: { id: string; column: string } | null;
  }[] = [
    {
      name: "a save closes the form and gives the focus back to the card",
      act: (b) => b.save(form),
      editing: false,
      focus: { id: "task-2", column: "doing" },
    },
    {
      name: "a failed save keeps the form and the focus where it is",
      act: (b) => b.save(form),
      answer: new Error("Task task-2 not found"),
      editing: true,
      focus: null,
    },
    {
      name: "a cancel closes the form and gives the focus back to the card",
      act: (b) => b.cancelEdit(),
      editing: false,
      focus: { id: "task-2", column: "doing" },
    },
    {
      name: "a move without a drag sends the focus after the card to its new column",
      act: (b) => b.moveTo("task-2", "done"),
      editing: true,
      focus: { id: "task-2", column: "done" },
    },
  ];
  it.each(cases)("$name", async (c) => {
    const { board } = await opened({
      [update]: "answer" in c ? c.answer : null,
      'move_task {"project":"shop","id":"task-2","column":"done"}': null,
    });
    board.edit(kCards[1]!);
    board.editChange(form);
    await c.act(board);
    expect(board.get().editing !== null).toBe(c.editing);
    expect(board.focusWanted()).toEqual(c.focus);
    board.focusDone();
    expect(board.focusWanted()).toBeNull();
  });
});

describe("board store: loads and notes", () => {
  /** An invoke whose answers are given by hand, in any order. */
  function byHand() {
    const pending: { key: string; answer(value: unknown): void }[] = [];
    const invoke = ((name: string, args: object) =>
      new Promise((resolve) => {
        pending.push({ key: `${name} ${JSON.stringify(args)}`, answer: resolve });
      })) as Invoke;
    const answer = (key: string, value: unknown) => {
      const i = pending.findIndex((p) => p.key === key);
      pending.splice(i, 1)[0]!.answer(value);
    };
    return { invoke, answer };
  }

  it("shows only the newest load when an older one answers after it", async () => {
    const core = byHand();
    const board = createBoardStore(core.invoke, "shop");
    const first = board.show("shop");
    const second = board.show("blog");
    core.answer('list_tasks {"project":"blog"}', [card("task-7", "done")]);
    core.answer(kList, kCards);
    await Promise.all([first, second]);
    expect(shown(board.get().cards)).toEqual(["task-7/done"]);
  });

  it("drops what answers after the view has gone", async () => {
    const core = byHand();
    const board = createBoardStore(core.invoke, "shop");
    const load = board.show("shop");
    board.dispose();
    core.answer(kList, kCards);
    await load;
    expect(board.get().cards).toEqual([]);
  });

  it("shows a sync's note while it runs no longer, and forgets it with the next change", async () => {
    const { board } = await opened({
      "get_ai_config {}": { endpoint: "http://127.0.0.1:8080" },
      'sync_board_with_ai {"project":"shop"}': 2,
      'delete_task {"project":"shop","id":"task-1"}': null,
    });
    const seen: boolean[] = [];
    board.subscribe(() => seen.push(board.get().syncing));
    await board.sync();
    expect(seen[0]).toBe(true);
    expect(board.get()).toMatchObject({
      syncing: false,
      note: "Moved 2 cards to match the log.",
      error: null,
    });
    await board.remove("task-1");
    expect(board.get().note).toBeNull();
  });

  it("sends a change about a card of the all-projects board to the card's project", async () => {
    const { board, calls } = await opened({
      [kAll]: [
        ["shop", card("task-1", "todo")],
        ["blog", card("task-2", "todo")],
      ],
      'delete_task {"project":"blog","id":"task-2"}': null,
    });
    await board.switchMode("all");
    await board.remove("task-2");
    expect(calls).toEqual([kAll, 'delete_task {"project":"blog","id":"task-2"}', kAll]);
    expect(board.ownerOf("task-1")).toBe("shop");
  });
});
