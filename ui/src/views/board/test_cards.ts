import type { TaskCard } from "../../commands";

/** A card for the board's tests: the id and column given, everything else fixed. */
export function card(id: string, column: string, source = "manual"): TaskCard {
  return {
    id,
    title: `title ${id}`,
    description: "",
    tag: "task",
    column,
    source,
    createdAt: "2026-12-14T10:00:00+00:00",
    updatedAt: "2026-12-14T10:00:00+00:00",
  };
}
