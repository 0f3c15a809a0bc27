// The entry tags the edit form offers, in their order, and the badge look of each.

/** The tags offered when editing an entry. */
export const kTags = [
  "bugfix",
  "feature",
  "refactor",
  "performance",
  "ui",
  "configuration",
  "experiment",
  "decision",
  "question",
  "note",
  "update",
] as const;

/** One of the entry tags. */
export type EntryTag = (typeof kTags)[number];

/** The classes of a tag's badge (see theme.css); tags outside the list look like "update". */
export function badgeClass(tag: string): string {
  const known = (kTags as readonly string[]).includes(tag) ? tag : "update";
  return `badge badge-${known}`;
}
