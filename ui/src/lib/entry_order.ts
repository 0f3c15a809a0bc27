// The one order of every list of entries: newest first.

/**
 * `items` newest first by the timestamp `at` reads from each, compared as written (the log's
 * timestamps share one form, so their text sorts as their time); equal ones keep their order.
 */
export function newestFirst<T>(items: readonly T[], at: (item: T) => string): T[] {
  return items
    .map((item, i) => ({ item, i, t: at(item) }))
    .sort((a, b) => (a.t !== b.t ? (a.t < b.t ? 1 : -1) : a.i - b.i))
    .map((x) => x.item);
}
