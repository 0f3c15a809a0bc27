import { useRevealed } from "../../lib/useRevealed";
import { HitCard } from "./HitCard";
import type { Hit } from "./review_logic";
import "./SearchPane.css";

export interface SearchPaneProps {
  /** The query as searched: without surrounding white space, not empty. */
  query: string;
  searching: boolean;
  hits: Hit[];
  /** Whether each hit names its project (the scope is every project). */
  showProject: boolean;
  onOpen(hit: Hit): void;
}

/** Cards drawn at first and added each time the results are scrolled near their end. */
const kHitsPerPage = 20;

/** The search results in place of the day's entries: how many, and a card for each. */
export function SearchPane({ query, searching, hits, showProject, onOpen }: SearchPaneProps) {
  const [count, marker] = useRevealed(hits.length, kHitsPerPage, hits);
  return (
    <div class="rv-hits">
      {searching && <p class="rv-note rv-note--pulse">Searching…</p>}
      {!searching && hits.length === 0 && <p class="rv-empty">No entries match “{query}”.</p>}
      {!searching && hits.length > 0 && (
        <p class="rv-hits__count">
          {hits.length} {hits.length === 1 ? "match" : "matches"}
        </p>
      )}
      {hits.slice(0, count).map((hit) => (
        <HitCard
          key={hit.entry.markdownPath}
          hit={hit}
          showProject={showProject}
          query={query}
          onOpen={() => onOpen(hit)}
        />
      ))}
      {count < hits.length && <div ref={marker} class="rv-hits__more" aria-hidden="true" />}
    </div>
  );
}
