// @vitest-environment happy-dom
import { render } from "preact";
import { afterEach, describe, expect, it } from "vitest";
import type { SessionEntry } from "../../commands";
import { EntryCard, type EntryCardProps } from "./EntryCard";

const kEntry: SessionEntry = {
  id: "entry-001",
  timestamp: "2026-12-14T10:00:00+01:00",
  tag: "bugfix",
  title: "Fix the login redirect",
  summary: "The **redirect** lost its `next` query.\n\n- kept it\n- <b>raw</b> stays text",
  markdownPath: "/data/shop/2026-12-14/session-01/entry-001-fix.md",
};

function props(open: boolean, editing: boolean): EntryCardProps {
  const nothing = () => {};
  return {
    row: { project: "shop", sessionId: "session-01", entry: kEntry },
    open,
    form: editing ? { tag: kEntry.tag, title: kEntry.title, summary: kEntry.summary } : null,
    deleteArmed: false,
    busy: false,
    error: null,
    onToggle: nothing,
    onEdit: nothing,
    onFormChange: nothing,
    onSave: nothing,
    onCancel: nothing,
    onDelete: nothing,
    onShowScreenshot: nothing,
  };
}

describe("EntryCard", () => {
  const root = document.createElement("div");
  afterEach(() => render(null, root));

  it("shows an open entry's summary as rendered markdown", () => {
    render(<EntryCard {...props(true, false)} />, root);
    const summary = root.querySelector(".rv-card__summary")!;
    expect(summary.querySelector("strong")?.textContent).toBe("redirect");
    expect(summary.querySelector("code")?.textContent).toBe("next");
    expect(summary.querySelectorAll("li")).toHaveLength(2);
    expect(summary.querySelector("b")).toBeNull();
    expect(summary.textContent).toContain("<b>raw</b> stays text");
    expect(summary.textContent).not.toContain("**");
  });

  it("edits the raw text", () => {
    render(<EntryCard {...props(true, true)} />, root);
    expect(root.querySelector(".rv-card__summary")).toBeNull();
    expect(root.querySelector("textarea")?.value).toBe(kEntry.summary);
  });
});
