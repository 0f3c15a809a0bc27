// A view's state kept outside its component: one value, replaced by the store's transitions, and
// the components that show it told of every change. The transitions can so be driven and read
// without a window.
import { useEffect, useState } from "preact/hooks";

/** What a view sees of a store: the state, and a call after each change. */
export interface ReadableStore<S> {
  /** The state as it is now. */
  get(): S;
  /** Calls `listener` after every change; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
}

export interface Store<S> extends ReadableStore<S> {
  /** Replaces the members `change` gives (or returns for the state now) and tells every listener. */
  set(change: Partial<S> | ((state: S) => Partial<S>)): void;
}

export function createStore<S extends object>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set(change) {
      state = { ...state, ...(typeof change === "function" ? change(state) : change) };
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

/** The state of `store`; the component renders again whenever it changes. */
export function useStore<S extends object>(store: ReadableStore<S>): S {
  const state = store.get();
  const [, setSeen] = useState(state);
  useEffect(() => {
    const update = () => setSeen(store.get());
    // A change between the first render and the subscription would otherwise go unseen.
    update();
    return store.subscribe(update);
  }, [store]);
  return state;
}
