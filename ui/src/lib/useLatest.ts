// Replies that may arrive out of order: of a component's calls on one channel only the newest may
// deliver, so a slow answer to an old question never overwrites the answer to a newer one, and
// nothing lands in a component that has gone.
import { useEffect, useMemo } from "preact/hooks";
import { errorText } from "./errors";

/** One channel of calls of which only the newest may deliver its reply. */
export interface Latest {
  /**
   * Waits for `reply` and hands its value to `onValue`, or its error text to `onError`, unless a
   * newer `run`, a `cancel` or the component's unmount came first: then the reply is dropped.
   * Resolves once the reply has been handled or dropped; never rejects unless a handler throws.
   */
  run<T>(
    reply: Promise<T>,
    onValue: (value: T) => void,
    onError?: (text: string) => void,
  ): Promise<void>;
  /** Drops the reply being waited for, if any. */
  cancel(): void;
}

/** A channel of calls outside any component (a store's): `cancel` drops what is on its way. */
export function createLatest(): Latest {
  let generation = 0;
  return {
    run(reply, onValue, onError) {
      const mine = ++generation;
      return reply.then(
        (value) => {
          if (mine === generation) onValue(value);
        },
        (e: unknown) => {
          if (mine === generation) onError?.(errorText(e));
        },
      );
    },
    cancel() {
      generation += 1;
    },
  };
}

/** A channel of calls for the lifetime of the component; the same object on every render. */
export function useLatest(): Latest {
  const latest = useMemo(createLatest, []);
  useEffect(() => () => latest.cancel(), [latest]);
  return latest;
}
