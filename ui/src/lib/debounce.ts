// Debouncing: run a function once its calls have paused for a while.

/** A debounced function: each call restarts the wait; only the last call's arguments run. */
export interface Debounced<A extends unknown[]> {
  (...args: A): void;
  /** Drops a waiting call. */
  cancel(): void;
  /** Whether a call is waiting. */
  pending(): boolean;
}

/** Wraps `fn` so that it runs `ms` milliseconds after the last of a burst of calls. */
export function debounce<A extends unknown[]>(fn: (...args: A) => void, ms: number): Debounced<A> {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const debounced = (...args: A) => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      fn(...args);
    }, ms);
  };
  debounced.cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  debounced.pending = () => timer !== null;
  return debounced;
}
