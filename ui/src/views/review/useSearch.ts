// The review view's search: the query, and the hits once the query and the scope have rested.
import { useEffect, useMemo, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { debounce } from "../../lib/debounce";
import { useLatest } from "../../lib/useLatest";
import { searchAll, type Hit } from "./review_logic";

/**
 * How long the search waits after the last keystroke: none, since the core answers from its index
 * within a frame or two; keystrokes that arrive together still make one search, and the answer to
 * an older query is dropped when a newer one is under way.
 */
const kSearchDelayMs = 0;

/** The search field's text and what it found. */
export interface Search {
  query: string;
  setQuery(query: string): void;
  /** The query without surrounding white space; the search is on while it is not empty. */
  trimmed: string;
  hits: Hit[];
  /** Whether a search is waiting or running. */
  searching: boolean;
  /** Why the last search failed; null when it worked. */
  error: string | null;
}

/** Searches `projects` for the query, again whenever the query or the projects change. */
export function useSearch(projects: readonly string[]): Search {
  const [query, setQuery] = useState("");
  const [hits, setHits] = useState<Hit[]>([]);
  const [searching, setSearching] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatest();

  const searchLater = useMemo(
    () =>
      debounce((inScope: readonly string[], q: string) => {
        void latest.run(
          searchAll(invoke, inScope, q),
          (found) => {
            setHits(found);
            setSearching(false);
            setError(null);
          },
          (text) => {
            setSearching(false);
            setError(text);
          },
        );
      }, kSearchDelayMs),
    [latest],
  );
  useEffect(() => () => searchLater.cancel(), [searchLater]);

  const trimmed = query.trim();
  useEffect(() => {
    // Whatever an earlier query or scope still finds is no longer wanted.
    latest.cancel();
    if (trimmed === "") {
      searchLater.cancel();
      setHits([]);
      setSearching(false);
      setError(null);
      return;
    }
    setSearching(true);
    searchLater(projects, trimmed);
  }, [latest, searchLater, projects, trimmed]);

  return { query, setQuery, trimmed, hits, searching, error };
}
