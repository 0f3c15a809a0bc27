// A card's tag as a small capitalised badge.
import { tagTone } from "./board";

export interface TagBadgeProps {
  tag: string;
}

export function TagBadge({ tag }: TagBadgeProps) {
  return <span class={`board-tag board-tag--${tagTone(tag)}`}>{tag}</span>;
}
