// @vitest-environment happy-dom
import { render } from "preact";
import { afterEach, describe, expect, it } from "vitest";
import { TagBadge, type TagBadgeProps } from "./TagBadge";

describe("TagBadge", () => {
  const root = document.createElement("div");
  afterEach(() => render(null, root));

  const cases: [string, TagBadgeProps, { cls: string; text: string }][] = [
    ["an entry tag", { tag: "bugfix" }, { cls: "badge badge-bugfix", text: "bugfix" }],
    ["an unknown entry tag", { tag: "chore" }, { cls: "badge badge-update", text: "chore" }],
    ["no entry tag", { tag: "" }, { cls: "badge badge-update", text: "untagged" }],
    [
      "a board bug",
      { tag: "bug", tone: "accent" },
      { cls: "badge badge-sm badge-bugfix board-tag", text: "bug" },
    ],
    [
      "a board feature",
      { tag: "feature", tone: "plain" },
      { cls: "badge badge-sm badge-feature board-tag", text: "feature" },
    ],
    [
      "another board tag",
      { tag: "task", tone: "muted" },
      { cls: "badge badge-sm badge-update board-tag", text: "task" },
    ],
  ];
  for (const [name, props, want] of cases) {
    it(name, () => {
      render(<TagBadge {...props} />, root);
      const badge = root.firstElementChild!;
      expect({ cls: badge.className, text: badge.textContent }).toEqual(want);
    });
  }
});
