import { TagBadge } from "../../components/TagBadge";
import type { Hit } from "./review_logic";
import "../../components/card.css";
import "./HitCard.css";

export interface HitCardProps {
  hit: Hit;
  /** Whether the project is named beside the day (the scope is every project). */
  showProject: boolean;
  onOpen(): void;
}

/** One search result: tag, title, where it is, and the start of its summary. */
export function HitCard({ hit, showProject, onOpen }: HitCardProps) {
  const where = showProject ? `${hit.project} · ${hit.date}` : hit.date;
  return (
    <button
      type="button"
      class="list-card list-card-button rv-hit"
      data-path={hit.entry.markdownPath}
      onClick={onOpen}
    >
      <span class="rv-hit__head">
        <TagBadge tag={hit.entry.tag} />
        <span class="list-card-title rv-hit__title">{hit.entry.title || "(untitled)"}</span>
        <span class="list-card-fact rv-hit__where">{where}</span>
      </span>
      <span class="rv-hit__summary">{hit.entry.summary}</span>
    </button>
  );
}
