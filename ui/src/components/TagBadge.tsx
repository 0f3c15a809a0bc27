import { badgeClass } from "./tags";

export interface TagBadgeProps {
  tag: string;
}

/** An entry's tag as a small monospace badge in capitals, coloured by the tag. */
export function TagBadge({ tag }: TagBadgeProps) {
  return <span class={badgeClass(tag)}>{tag || "untagged"}</span>;
}
