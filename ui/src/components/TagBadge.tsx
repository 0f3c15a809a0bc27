// A tag as a small monospace badge in capitals. Entries wear their own tag's colour; board cards,
// whose tags are a set of their own, wear a smaller badge in one of three tones.
import { badgeClass } from "./tags";

/** The tone of a board card's badge. */
export type BadgeTone = "accent" | "plain" | "muted";

/** The badge colour (see theme.css) each tone borrows from an entry tag. */
const kToneBadge: Record<BadgeTone, string> = {
  accent: "badge-bugfix",
  plain: "badge-feature",
  muted: "badge-update",
};

export interface TagBadgeProps {
  tag: string;
  /** Set for a board card's tag; left out for an entry's. */
  tone?: BadgeTone | undefined;
}

export function TagBadge({ tag, tone }: TagBadgeProps) {
  if (tone !== undefined)
    return <span class={`badge badge-sm ${kToneBadge[tone]} board-tag`}>{tag}</span>;
  return <span class={badgeClass(tag)}>{tag || "untagged"}</span>;
}
