// Runs in the extension's isolated world of every watched page: passes the reports of
// page_errors.js on to the service worker. The reports come from the page's world, so they are
// only forwarded here; the service worker checks them.
(() => {
  const kEvent = "quietpad:page-error";
  const kType = "quietpad-page-error";
  // Matches kMaxReportChars in lib/capture.js (a content script cannot import modules).
  const kMaxReportChars = 16000;
  // A page stuck in a loop of errors would otherwise wake the service worker for every one.
  const kPerMinute = 30;
  let windowStart = 0;
  let forwarded = 0;

  window.addEventListener(kEvent, (event) => {
    const detail = event.detail;
    if (typeof detail !== "string" || detail.length > kMaxReportChars) return;
    const now = Date.now();
    if (now - windowStart >= 60000) {
      windowStart = now;
      forwarded = 0;
    }
    if (forwarded >= kPerMinute) return;
    let report;
    try {
      report = JSON.parse(detail);
    } catch {
      return;
    }
    forwarded += 1;
    try {
      chrome.runtime.sendMessage({ type: kType, report }).catch(() => {});
    } catch {
      // The extension was reloaded or removed under this page: its reports go nowhere.
    }
  });
})();
