// Long lists shown a page at a time: the first `step` items, and the next page each time the
// marker after the last shown item scrolls into sight. A log of years holds thousands of days;
// drawing them all would hold up the first paint for rows nobody looks at.
import { useCallback, useEffect, useRef, useState } from "preact/hooks";

/**
 * How many of `total` items to show, starting at `step` again whenever `resetKey` changes, and
 * the ref for the marker element placed after the shown items (render it only while
 * `shown < total`). Without IntersectionObserver everything is shown at once.
 */
export function useRevealed(
  total: number,
  step: number,
  resetKey: unknown,
): [number, (marker: Element | null) => void] {
  const canObserve = typeof IntersectionObserver !== "undefined";
  const [pages, setPages] = useState(1);
  const observer = useRef<IntersectionObserver | null>(null);

  useEffect(() => setPages(1), [resetKey]);
  useEffect(() => () => observer.current?.disconnect(), []);

  const marker = useCallback(
    (element: Element | null) => {
      observer.current?.disconnect();
      observer.current = null;
      if (element === null || !canObserve) return;
      observer.current = new IntersectionObserver(
        (seen) => {
          if (seen.some((e) => e.isIntersecting)) setPages((p) => p + 1);
        },
        // A screenful ahead, so the next page is there before the user reaches the end.
        { rootMargin: "600px 0px" },
      );
      observer.current.observe(element);
    },
    [canObserve],
  );

  return [canObserve ? Math.min(total, pages * step) : total, marker];
}
