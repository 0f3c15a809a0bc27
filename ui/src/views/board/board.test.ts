import { describe, expect, it } from "vitest";
import {
  countText,
  dropMove,
  groupByColumn,
  newCardTitle,
  nextColumn,
  projectOf,
  sourceLabel,
  splitPairs,
  tagTone,
} from "./board";
import { card } from "./test_cards";

describe("groupByColumn", () => {
  it("keeps the command's order within each column and hides unknown columns", () => {
    const cards = [
      card("a", "done"),
      card("b", "todo"),
      card("c", "review"),
      card("d", "todo"),
      card("e", "doing"),
      card("f", "Done"),
      card("g", ""),
    ];
    const groups = groupByColumn(cards);
    expect(groups.todo.map((c) => c.id)).toEqual(["b", "d"]);
    expect(groups.doing.map((c) => c.id)).toEqual(["e"]);
    expect(groups.done.map((c) => c.id)).toEqual(["a"]);
  });

  it("gives three empty columns for no cards", () => {
    expect(groupByColumn([])).toEqual({ todo: [], doing: [], done: [] });
  });
});

describe("splitPairs and projectOf", () => {
  const { cards, owners } = splitPairs([
    ["alpha", card("task-1", "todo")],
    ["beta", card("task-2", "doing")],
    ["beta", card("task-1", "done")],
  ]);

  it("shows every card in the order the pairs came", () => {
    expect(cards.map((c) => `${c.id}/${c.column}`)).toEqual([
      "task-1/todo",
      "task-2/doing",
      "task-1/done",
    ]);
  });

  const cases: { mode: "project" | "all"; id: string; want: string }[] = [
    { mode: "all", id: "task-2", want: "beta" },
    { mode: "all", id: "task-1", want: "alpha" },
    { mode: "all", id: "task-unknown", want: "selected" },
    { mode: "project", id: "task-2", want: "selected" },
  ];
  for (const c of cases) {
    it(`sends ${c.id} in ${c.mode} mode to ${c.want}`, () => {
      expect(projectOf(c.mode, c.id, owners, "selected")).toBe(c.want);
    });
  }
});

describe("dropMove", () => {
  const cards = [card("t1", "todo"), card("t2", "doing"), card("t3", "odd")];
  const cases: {
    name: string;
    mode: "project" | "all";
    id: string;
    target: "todo" | "doing" | "done";
    want: { id: string; column: string } | null;
  }[] = [
    {
      name: "to another column",
      mode: "project",
      id: "t1",
      target: "doing",
      want: { id: "t1", column: "doing" },
    },
    {
      name: "backwards",
      mode: "project",
      id: "t2",
      target: "todo",
      want: { id: "t2", column: "todo" },
    },
    { name: "on its own column", mode: "project", id: "t1", target: "todo", want: null },
    {
      name: "from an unknown column",
      mode: "project",
      id: "t3",
      target: "done",
      want: { id: "t3", column: "done" },
    },
    { name: "an unknown card", mode: "project", id: "t9", target: "done", want: null },
    { name: "no card at all", mode: "project", id: "", target: "done", want: null },
    { name: "in all-projects mode", mode: "all", id: "t1", target: "doing", want: null },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(dropMove(c.mode, cards, c.id, c.target)).toEqual(c.want);
    });
  }
});

describe("newCardTitle", () => {
  const cases: [string, string | null][] = [
    ["", null],
    ["   ", null],
    ["\t \n", null],
    ["Fix login", "Fix login"],
    ["  Fix login  ", "Fix login"],
    [" a  b ", "a  b"],
  ];
  for (const [input, want] of cases) {
    it(JSON.stringify(input), () => {
      expect(newCardTitle(input)).toBe(want);
    });
  }
});

describe("labels", () => {
  it("counts in parentheses", () => {
    expect([0, 1, 12].map(countText)).toEqual(["(0)", "(1)", "(12)"]);
  });

  it("names the sources", () => {
    expect(["manual", "ai", "cli", "other"].map(sourceLabel)).toEqual([
      "manual",
      "AI",
      "CLI",
      "other",
    ]);
  });

  it("tones the tags", () => {
    expect(["bug", "task", "chore", "feature", "misc"].map(tagTone)).toEqual([
      "accent",
      "muted",
      "muted",
      "plain",
      "muted",
    ]);
  });
});

describe("nextColumn", () => {
  const cases: [string, 1 | -1, string | null][] = [
    ["todo", 1, "doing"],
    ["doing", 1, "done"],
    ["done", 1, null],
    ["done", -1, "doing"],
    ["doing", -1, "todo"],
    ["todo", -1, null],
    ["review", 1, null],
  ];
  it.each(cases)("%s by %i is %s", (column, step, want) => {
    expect(nextColumn(column, step)).toBe(want);
  });
});
