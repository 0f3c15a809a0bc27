// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { useLatest, type Latest } from "./useLatest";

/** A promise settled by hand, to answer calls in any order. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let root: HTMLElement | null = null;
const seenChannels: Latest[] = [];

function Probe() {
  seenChannels.push(useLatest());
  return null;
}

/** Mounts a component using the hook; answers its channel. */
function mount(): Latest {
  root = document.createElement("div");
  act(() => render(<Probe />, root!));
  return seenChannels[seenChannels.length - 1]!;
}

function unmount() {
  act(() => render(null, root!));
}

afterEach(() => {
  if (root !== null) unmount();
  root = null;
  seenChannels.length = 0;
});

describe("useLatest", () => {
  it.each([
    ["the newer call answers first", [1, 0]],
    ["the older call answers first", [0, 1]],
  ])("delivers only the newest reply when %s", async (_, order) => {
    const latest = mount();
    const calls = [deferred<string>(), deferred<string>()];
    const values: string[] = [];
    const errors: string[] = [];
    const done = calls.map((c) =>
      latest.run(
        c.promise,
        (v) => values.push(v),
        (e) => errors.push(e),
      ),
    );
    for (const i of order) calls[i]!.resolve(`reply ${i}`);
    await Promise.all(done);
    expect(values).toEqual(["reply 1"]);
    expect(errors).toEqual([]);
  });

  it.each([
    ["the core's text", "No such session", "No such session"],
    ["an Error", new Error("broken pipe"), "broken pipe"],
  ])("hands the newest failure over as text (%s) and drops an older one", async (_, why, text) => {
    const latest = mount();
    const older = deferred<number>();
    const newer = deferred<number>();
    const errors: string[] = [];
    const done = [
      latest.run(
        older.promise,
        () => {},
        (e) => errors.push(`older: ${e}`),
      ),
      latest.run(
        newer.promise,
        () => {},
        (e) => errors.push(e),
      ),
    ];
    newer.reject(why);
    older.reject("too late");
    await Promise.all(done);
    expect(errors).toEqual([text]);
  });

  it("drops a failure without a handler instead of rejecting", async () => {
    const latest = mount();
    await expect(latest.run(Promise.reject("down"), () => {})).resolves.toBeUndefined();
  });

  it("drops the reply waited for on cancel; a later call delivers again", async () => {
    const latest = mount();
    const values: string[] = [];
    const first = latest.run(Promise.resolve("first"), (v) => values.push(v));
    latest.cancel();
    await first;
    await latest.run(Promise.resolve("second"), (v) => values.push(v));
    expect(values).toEqual(["second"]);
  });

  it.each([
    ["a value", (c: ReturnType<typeof deferred<string>>) => c.resolve("late")],
    ["a failure", (c: ReturnType<typeof deferred<string>>) => c.reject("late")],
  ])("drops %s that arrives after the unmount", async (_, settle) => {
    const latest = mount();
    const call = deferred<string>();
    const seen: string[] = [];
    const done = latest.run(
      call.promise,
      (v) => seen.push(v),
      (e) => seen.push(e),
    );
    unmount();
    root = null;
    settle(call);
    await done;
    expect(seen).toEqual([]);
  });

  it("is the same object on every render, so effects may depend on it", () => {
    mount();
    act(() => render(<Probe />, root!));
    expect(seenChannels).toHaveLength(2);
    expect(seenChannels[1]).toBe(seenChannels[0]);
  });
});
