// The board's rules that need no window: columns, owners, drops, adding, labels.
import type { TaskCard } from "../../commands";

export type ColumnKey = "todo" | "doing" | "done";

export interface ColumnDef {
  key: ColumnKey;
  label: string;
}

/** The three columns, in board order. */
export const kColumns: readonly ColumnDef[] = [
  { key: "todo", label: "To Do" },
  { key: "doing", label: "In Progress" },
  { key: "done", label: "Done" },
];

/** The tags a card can be given in the edit form. */
export const kTags: readonly string[] = ["task", "bug", "chore", "feature"];

export type BoardMode = "project" | "all";

/** The card being edited and the form's values. */
export interface EditForm {
  id: string;
  title: string;
  description: string;
  tag: string;
}

/** The edit form of `card` as it stands. */
export function editFormOf(card: TaskCard): EditForm {
  return { id: card.id, title: card.title, description: card.description, tag: card.tag };
}

/** The media type a dragged card carries its id as. */
export const kCardDragType = "text/plain";

/**
 * The cards of each column, in the order they came. Cards whose column is none of the three are
 * left out.
 */
export function groupByColumn(cards: readonly TaskCard[]): Record<ColumnKey, TaskCard[]> {
  const groups: Record<ColumnKey, TaskCard[]> = { todo: [], doing: [], done: [] };
  for (const card of cards) {
    if (isColumnKey(card.column)) groups[card.column].push(card);
  }
  return groups;
}

export function isColumnKey(value: string): value is ColumnKey {
  return value === "todo" || value === "doing" || value === "done";
}

/** The cards of every project, in the order they came, and each card's project by its id. */
export function splitPairs(pairs: readonly (readonly [string, TaskCard])[]): {
  cards: TaskCard[];
  owners: Map<string, string>;
} {
  const cards: TaskCard[] = [];
  const owners = new Map<string, string>();
  for (const [project, card] of pairs) {
    cards.push(card);
    // Ids are unique per board only; the first holder of an id wins, as the store's lookup does.
    if (!owners.has(card.id)) owners.set(card.id, project);
  }
  return { cards, owners };
}

/**
 * The project a command about a card goes to: its remembered owner in "all" mode, the selected
 * project otherwise.
 */
export function projectOf(
  mode: BoardMode,
  cardId: string,
  owners: ReadonlyMap<string, string>,
  selected: string,
): string {
  if (mode === "all") return owners.get(cardId) ?? selected;
  return selected;
}

/**
 * The move a drop of the card `cardId` on the column `target` asks for, or null when nothing is
 * to be sent: an unknown card, a drop on the card's own column, or a board that does not drag.
 */
export function dropMove(
  mode: BoardMode,
  cards: readonly TaskCard[],
  cardId: string,
  target: ColumnKey,
): { id: string; column: ColumnKey } | null {
  if (mode !== "project" || cardId === "") return null;
  const card = cards.find((c) => c.id === cardId);
  if (!card || card.column === target) return null;
  return { id: card.id, column: target };
}

/** The column `step` places after (1) or before (-1) `column`; null past either end or for a
 * column that is none of the three. */
export function nextColumn(column: string, step: 1 | -1): ColumnKey | null {
  const i = kColumns.findIndex((c) => c.key === column);
  if (i < 0) return null;
  return kColumns[i + step]?.key ?? null;
}

/** The title an add field's text creates a card with, or null when it is blank. */
export function newCardTitle(text: string): string | null {
  const title = text.trim();
  return title === "" ? null : title;
}

/** The count shown after a column's label. */
export function countText(n: number): string {
  return `(${n})`;
}

/** The words for where a card came from. */
export function sourceLabel(source: string): string {
  switch (source) {
    case "manual":
      return "manual";
    case "ai":
      return "AI";
    case "cli":
      return "CLI";
    default:
      return source;
  }
}

/** The look of a tag badge: the accent for bugs, plain for features, muted for the rest. */
export function tagTone(tag: string): "accent" | "plain" | "muted" {
  if (tag === "bug") return "accent";
  if (tag === "feature") return "plain";
  return "muted";
}
