// The extension's decisions without a browser: which pages count, what survives of a report, the
// note, the duplicate window and the outcome of a send.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  addRecent,
  admitCapture,
  captureKey,
  hostMessage,
  isCapturedPage,
  kDuplicateWindowMs,
  kOriginBudget,
  kRecentLimit,
  locationFromStack,
  noteText,
  outcomeOf,
  sanitizeReport,
} from "../../extension/lib/capture.js";

const kPage = "http://127.0.0.1:5173/checkout";

function report(fields = {}) {
  return sanitizeReport({
    kind: "error",
    message: "Uncaught TypeError: cart is undefined",
    source: "http://127.0.0.1:5173/src/cart.js",
    line: 42,
    column: 13,
    stack: "TypeError: cart is undefined\n    at total (http://127.0.0.1:5173/src/cart.js:42:13)",
    ...fields,
  });
}

test("only http pages on localhost and 127.0.0.1 are watched, on any port", () => {
  const cases = [
    ["http://localhost/", true],
    ["http://localhost:3000/app?x=1#y", true],
    ["http://127.0.0.1:5173/", true],
    ["https://localhost/", false],
    ["http://[::1]:5173/", false],
    ["http://other.test/", false],
    ["http://localhost.example.com/", false],
    ["http://127.0.0.1.nip.io/", false],
    ["file:///tmp/index.html", false],
    ["not a url", false],
    [undefined, false],
  ];
  for (const [url, want] of cases) assert.equal(isCapturedPage(url), want, String(url));
});

describe("sanitizeReport", () => {
  test("refuses what is not a report", () => {
    for (const raw of [null, undefined, "error", 42, [], {}, { kind: "log", message: "x" }]) {
      assert.equal(sanitizeReport(raw), null, JSON.stringify(raw));
    }
  });

  test("keeps texts and whole numbers, and blanks members of the wrong type", () => {
    assert.deepEqual(
      sanitizeReport({ kind: "error", message: 7, source: {}, line: "3", column: -1, stack: [] }),
      { kind: "error", message: "(no message)", source: "", line: 0, column: 0, stack: "" },
    );
    assert.deepEqual(report({ line: 2.5, column: 2 ** 40 }).line, 0);
    assert.deepEqual(report({ column: 2 ** 40 }).column, 0);
  });

  test("cuts long texts and leaves no lone surrogate for the app's JSON reader", () => {
    const long = report({ message: "x".repeat(5000), stack: "y".repeat(50_000) });
    assert.equal(long.message.length, 1000);
    assert.ok(long.message.endsWith("…"));
    assert.equal(long.stack.length, 4000);

    // An emoji split by the cut, and a lone surrogate thrown on purpose.
    const split = report({ message: "a".repeat(998) + "😀b" });
    assert.equal(split.message, "a".repeat(998) + "\ufffd…");
    assert.equal(report({ message: "bad \ud800 text \udc00" }).message, "bad \ufffd text \ufffd");
    assert.equal(report({ message: "ok 😀" }).message, "ok 😀");
  });

  test("a rejection takes its place from the first frame of its stack", () => {
    const rejection = sanitizeReport({
      kind: "rejection",
      message: "Error: no session",
      stack: "Error: no session\n    at new Promise (<anonymous>)\n    at load (http://localhost:3000/api.js:7:11)",
    });
    assert.equal(rejection.source, "http://localhost:3000/api.js");
    assert.equal(rejection.line, 7);
    assert.equal(rejection.column, 11);
  });
});

test("locationFromStack reads V8's and SpiderMonkey's frames, with and without a function name", () => {
  const cases = [
    ["Error: x\n    at f (http://localhost/a.js:1:2)", { source: "http://localhost/a.js", line: 1, column: 2 }],
    ["Error: x\n    at http://localhost:8080/b.js?v=3:10:20", { source: "http://localhost:8080/b.js?v=3", line: 10, column: 20 }],
    ["Error: x\n    at async run (http://127.0.0.1/c.js:5:6)", { source: "http://127.0.0.1/c.js", line: 5, column: 6 }],
    ["Error: x\n    at Array.map (<anonymous>)", null],
    ["placeOrder@http://127.0.0.1:8765/boom.js:2:3\n@http://127.0.0.1:8765/boom.html:1:9", { source: "http://127.0.0.1:8765/boom.js", line: 2, column: 3 }],
    ["@http://localhost:3000/app.html:1:94\n", { source: "http://localhost:3000/app.html", line: 1, column: 94 }],
    ["async*run@http://localhost/d.js?v=1:7:8", { source: "http://localhost/d.js?v=1", line: 7, column: 8 }],
    ["just text", null],
    ["", null],
  ];
  for (const [stack, want] of cases) assert.deepEqual(locationFromStack(stack), want, stack);
});

describe("noteText", () => {
  test("headline first, then page, place and stack", () => {
    assert.equal(
      noteText(`${kPage}?token=secret#step2`, report()),
      [
        "Uncaught TypeError: cart is undefined",
        "Page: http://127.0.0.1:5173/checkout",
        "Source: http://127.0.0.1:5173/src/cart.js:42:13",
        "Stack:",
        "TypeError: cart is undefined",
        "    at total (http://127.0.0.1:5173/src/cart.js:42:13)",
      ].join("\n"),
    );
  });

  test("the headline stays one line and names rejections", () => {
    const note = noteText(kPage, sanitizeReport({ kind: "rejection", message: "Error: a\n\tb" }));
    assert.equal(note, "Unhandled promise rejection: Error: a b\nPage: http://127.0.0.1:5173/checkout");
  });
});

test("captureKey tells errors apart by page path, message, source and line only", () => {
  const base = captureKey(kPage, report());
  assert.equal(captureKey(`${kPage}?a=1#x`, report()), base);
  assert.equal(captureKey(kPage, report({ column: 99, stack: "other" })), base);
  for (const other of [
    captureKey("http://127.0.0.1:5173/cart", report()),
    captureKey("http://127.0.0.1:5174/checkout", report()),
    captureKey(kPage, report({ message: "Uncaught TypeError: other" })),
    captureKey(kPage, report({ source: "http://127.0.0.1:5173/src/other.js" })),
    captureKey(kPage, report({ line: 43 })),
  ]) {
    assert.notEqual(other, base);
  }
});

describe("admitCapture", () => {
  const origin = "http://127.0.0.1:5173";

  test("the same error goes out once a minute", () => {
    const t0 = 1_700_000_000_000;
    let state = admitCapture([], "k", origin, t0);
    assert.equal(state.send, true);
    const again = admitCapture(state.sent, "k", origin, t0 + kDuplicateWindowMs - 1);
    assert.deepEqual([again.send, again.reason], [false, "duplicate"]);
    state = admitCapture(again.sent, "k", origin, t0 + kDuplicateWindowMs);
    assert.equal(state.send, true);
    assert.equal(state.sent.length, 1);
  });

  test("an origin has a budget of captures per minute; other origins keep theirs", () => {
    const t0 = 1_700_000_000_000;
    let sent = [];
    for (let i = 0; i < kOriginBudget; ++i) {
      const verdict = admitCapture(sent, `k${i}`, origin, t0 + i);
      assert.equal(verdict.send, true, `capture ${i}`);
      sent = verdict.sent;
    }
    const over = admitCapture(sent, "one more", origin, t0 + 100);
    assert.deepEqual([over.send, over.reason], [false, "budget"]);
    assert.equal(admitCapture(sent, "one more", "http://localhost:3000", t0 + 100).send, true);
    assert.equal(admitCapture(sent, "one more", origin, t0 + kDuplicateWindowMs + 10).send, true);
  });

  test("a stored list that is damaged or from the future is no reason to stay quiet", () => {
    const now = 1_700_000_000_000;
    for (const sent of [undefined, "x", [null, 3, ["k"]], [["k", origin, now + 5000]]]) {
      assert.equal(admitCapture(sent, "k", origin, now).send, true, JSON.stringify(sent));
    }
  });
});

test("hostMessage carries only PNG data URLs as screenshots", () => {
  assert.deepEqual(hostMessage("n", "data:image/png;base64,iVBO"), {
    note: "n",
    screenshot: "data:image/png;base64,iVBO",
  });
  for (const screenshot of [null, undefined, "", "data:image/jpeg;base64,/9j/", 5]) {
    assert.deepEqual(hostMessage("n", screenshot), { note: "n" });
  }
});

test("outcomeOf reads the host's reply and the browser's errors", () => {
  const cases = [
    [{ ok: true }, undefined, { ok: true, detail: "" }],
    [{ error: "No watched folder configured", ok: false }, undefined, { ok: false, detail: "No watched folder configured" }],
    [null, new Error("Specified native messaging host not found."), { ok: false, detail: "Specified native messaging host not found." }],
    [undefined, undefined, { ok: false, detail: "Quietpad gave no answer" }],
    [{ ok: "yes" }, undefined, { ok: false, detail: "Quietpad gave no answer" }],
  ];
  for (const [reply, error, want] of cases) assert.deepEqual(outcomeOf(reply, error), want);
});

test("addRecent keeps the newest first and the list short", () => {
  let list = addRecent(undefined, 0);
  for (let i = 1; i < kRecentLimit + 5; ++i) list = addRecent(list, i);
  assert.equal(list.length, kRecentLimit);
  assert.equal(list[0], kRecentLimit + 4);
  assert.equal(list.at(-1), 5);
});
