// A card's tag as a small capitalised badge, in the badge tone of its kind.
import { tagTone } from "./board";

/** The badge tone (see theme.css) of each kind of card tag. */
const kToneBadge = { accent: "badge-bugfix", plain: "badge-feature", muted: "badge-update" };

export interface TagBadgeProps {
  tag: string;
}

export function TagBadge({ tag }: TagBadgeProps) {
  return <span class={`badge badge-sm ${kToneBadge[tagTone(tag)]} board-tag`}>{tag}</span>;
}
