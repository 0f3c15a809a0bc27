import { TagBadge } from "../../components/TagBadge";
import { markMatches, snippet, type Piece } from "../../lib/snippet";
import type { Hit } from "./review_logic";
import "../../components/card.css";
import "./HitCard.css";

export interface HitCardProps {
  hit: Hit;
  /** Whether the project is named beside the day (the scope is every project). */
  showProject: boolean;
  /** The query the hit was found for: its words are marked. */
  query: string;
  onOpen(): void;
}

/** Text pieces as elements, the matched ones in <mark>. */
function Marked({ pieces }: { pieces: Piece[] }) {
  return (
    <>
      {pieces.map((p, i) =>
        p.mark ? (
          <mark key={i} class="rv-hit__mark">
            {p.text}
          </mark>
        ) : (
          p.text
        ),
      )}
    </>
  );
}

/**
 * One search result: tag, title, where it is, and its summary as plain text from a little before
 * the first match, the matched words marked.
 */
export function HitCard({ hit, showProject, query, onOpen }: HitCardProps) {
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
        <span class="list-card-title rv-hit__title">
          <Marked pieces={markMatches(hit.entry.title || "(untitled)", query)} />
        </span>
        <span class="list-card-fact rv-hit__where">{where}</span>
      </span>
      <span class="rv-hit__summary">
        <Marked pieces={snippet(hit.entry.summary, query)} />
      </span>
    </button>
  );
}
