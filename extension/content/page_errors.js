// Runs in the page's own world, before the page's scripts: only there are the thrown values and
// their stacks visible. It hands each uncaught error and unhandled rejection to the extension's
// isolated content script (relay.js) as a DOM event carrying a JSON text.
//
// console.error is not captured. Apps log errors they have already handled that way, and
// frameworks print development warnings with it, so it would bury the failures that escaped; and
// wrapping it would make every console line in the developer tools point at this file.
//
// The page sees and can dispatch the same event, so a report proves nothing about its origin. That
// is fine: a page can throw any error it wants anyway, and the service worker checks, cuts and
// rate-limits every report and takes the page's address from the browser, not from the report.
(() => {
  const kEvent = "quietpad:page-error";
  const kMaxText = 5000;
  // Taken before any page script runs, so a page replacing them later cannot silence reports.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const CustomEventCtor = CustomEvent;
  const ErrorEventCtor = ErrorEvent;
  const ErrorCtor = Error;
  const stringify = JSON.stringify;
  const addListener = EventTarget.prototype.addEventListener;

  // Reading a thrown value runs page code (getters, toString); a value that throws again is
  // reported without the part that failed.
  const read = (fn) => {
    try {
      const value = fn();
      return typeof value === "string" ? value.slice(0, kMaxText) : "";
    } catch {
      return "";
    }
  };

  const send = (report) => {
    try {
      dispatch.call(window, new CustomEventCtor(kEvent, { detail: stringify(report) }));
    } catch {
      // Nothing to do: a report that cannot be written is dropped.
    }
  };

  addListener.call(window, "error", (event) => {
    // Failed loads of images and scripts also reach window, as plain events: not errors thrown.
    if (!(event instanceof ErrorEventCtor)) return;
    const error = event.error;
    send({
      kind: "error",
      message: read(() => event.message),
      source: read(() => event.filename),
      line: event.lineno,
      column: event.colno,
      stack: read(() => error?.stack),
    });
  });

  addListener.call(window, "unhandledrejection", (event) => {
    const reason = event.reason;
    const isError = reason instanceof ErrorCtor;
    send({
      kind: "rejection",
      message: read(() => (isError ? `${reason.name}: ${reason.message}` : String(reason))),
      stack: read(() => (isError ? reason.stack : "")),
    });
  });
})();
