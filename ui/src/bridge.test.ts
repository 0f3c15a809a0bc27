import { afterEach, describe, expect, it } from "vitest";
import { invoke, kEventName, listen } from "./bridge";

type Post = (message: { cmd: string; args: object }) => Promise<unknown>;

// A stand-in for the window: an event target carrying the "qtpd" message handler.
function fakeWindow(post?: Post) {
  const target = new EventTarget();
  const win = Object.assign(target, {
    webkit: post ? { messageHandlers: { qtpd: { postMessage: post } } } : undefined,
  });
  (globalThis as unknown as { window: unknown }).window = win;
  return win;
}

function emit(win: EventTarget, name: string, payload: unknown) {
  win.dispatchEvent(Object.assign(new Event(kEventName), { detail: { name, payload } }));
}

afterEach(() => {
  delete (globalThis as unknown as { window?: unknown }).window;
});

describe("invoke", () => {
  it("sends the name and arguments and resolves with the result", async () => {
    const sent: unknown[] = [];
    fakeWindow(async (message) => {
      sent.push(message);
      return "watching";
    });
    await expect(invoke("get_watch_state", {})).resolves.toBe("watching");
    expect(sent).toEqual([{ cmd: "get_watch_state", args: {} }]);
  });

  it("rejects with the core's error text unchanged", async () => {
    const text = 'Invalid arguments for command read_session: "sessionId" is missing';
    fakeWindow(async () => {
      throw new Error(text);
    });
    await expect(invoke("read_session", { project: "a", date: "d", sessionId: "s" })).rejects.toBe(
      text,
    );
  });

  it("rejects outside the window", async () => {
    fakeWindow();
    await expect(invoke("get_watch_state", {})).rejects.toBe(
      "The Quietpad window is not available",
    );
  });
});

describe("listen", () => {
  it("delivers only its event to every listener until unsubscribed", () => {
    const win = fakeWindow(async () => null);
    const first: unknown[] = [];
    const second: unknown[] = [];
    const stopFirst = listen("qtpd://capture", (e) => first.push(e.detail));
    listen("qtpd://capture", (e) => second.push(e.detail));
    const payload = { timestamp: "t", kind: "manual", detail: "note", project: "p" };
    emit(win, "qtpd://capture", payload);
    emit(win, "qtpd://other", { detail: "ignored" });
    stopFirst();
    emit(win, "qtpd://capture", { ...payload, detail: "later" });
    expect(first).toEqual(["note"]);
    expect(second).toEqual(["note", "later"]);
  });
});
