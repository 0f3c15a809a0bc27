// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { createStore, useStore, type Store } from "./store";

interface Counter {
  n: number;
  label: string;
}

function View({ store }: { store: Store<Counter> }) {
  const { n, label } = useStore(store);
  return (
    <p>
      {label} {n}
    </p>
  );
}

describe("useStore", () => {
  const root = document.createElement("div");
  afterEach(() => act(() => render(null, root)));

  it("draws every change, the members not given kept as they were", () => {
    const store = createStore<Counter>({ n: 0, label: "count" });
    act(() => render(<View store={store} />, root));
    expect(root.textContent).toBe("count 0");
    act(() => store.set((s) => ({ n: s.n + 2 })));
    expect(root.textContent).toBe("count 2");
  });

  it("draws a change made before its subscription", () => {
    const store = createStore<Counter>({ n: 0, label: "count" });
    // The store moves on after the view read it and before the view subscribed.
    function Early() {
      const { n } = useStore(store);
      if (store.get().n === 0) store.set({ n: 5 });
      return <p>{n}</p>;
    }
    act(() => render(<Early />, root));
    expect(root.textContent).toBe("5");
  });

  it("stops listening when the view goes", () => {
    const store = createStore<Counter>({ n: 0, label: "count" });
    let listeners = 0;
    const counted: Store<Counter> = {
      ...store,
      subscribe(fn) {
        listeners += 1;
        const off = store.subscribe(fn);
        return () => {
          listeners -= 1;
          off();
        };
      },
    };
    act(() => render(<View store={counted} />, root));
    expect(listeners).toBe(1);
    act(() => render(null, root));
    expect(listeners).toBe(0);
  });
});
