// The service worker: turns the page errors the content scripts report into captures for the
// Quietpad app, through its native-messaging host, and keeps the badge and the popup's list.
import {
  addRecent,
  admitCapture,
  badgeFor,
  captureKey,
  headline,
  hostMessage,
  isCapturedPage,
  kHostName,
  kPausedBadge,
  kReportType,
  noteText,
  outcomeOf,
  pageOrigin,
  pagePath,
  sanitizeReport,
} from "./lib/capture.js";

// chrome.storage.local: the pause switch and the popup's list. chrome.storage.session: what was
// sent lately, which must outlive this worker (the browser stops it when idle) but not the browser.
const kPausedKey = "paused";
const kRecentKey = "recent";
const kSentKey = "sent";

// Reports are handled one at a time, in the order they came: the duplicate check reads and
// writes the stored list, and the app logs the captures in order.
let queue = Promise.resolve();

chrome.runtime.onMessage.addListener((message, sender) => {
  if (message?.type !== kReportType || sender.id !== chrome.runtime.id || !sender.tab) return;
  const received = Date.now();
  queue = queue
    .then(() => handleReport(message.report, sender, received))
    .catch((error) => console.warn("Quietpad: report dropped:", error));
});

chrome.storage.onChanged.addListener((changes, area) => {
  if (area === "local" && kPausedKey in changes) {
    showBadge(changes[kPausedKey].newValue ? kPausedBadge : { text: "", color: "", title: "" });
  }
});

// The badge is the browser's, not the worker's: it lasts while the browser runs, so only a new
// start needs the paused mark put back.
chrome.runtime.onStartup.addListener(async () => {
  const settings = await chrome.storage.local.get({ [kPausedKey]: false });
  if (settings[kPausedKey]) await showBadge(kPausedBadge);
});

async function handleReport(raw, sender, now) {
  const settings = await chrome.storage.local.get({ [kPausedKey]: false });
  if (settings[kPausedKey]) return;
  // The address comes from the browser (the frame that reported), never from the report.
  const url = sender.url ?? sender.tab.url;
  if (!isCapturedPage(url)) return;
  const report = sanitizeReport(raw);
  if (report === null) return;

  const stored = await chrome.storage.session.get({ [kSentKey]: [] });
  const verdict = admitCapture(stored[kSentKey], captureKey(url, report), pageOrigin(url), now);
  await chrome.storage.session.set({ [kSentKey]: verdict.sent });
  if (!verdict.send) return;

  const screenshot = await screenshotOf(sender.tab.id);
  const outcome = await sendToApp(hostMessage(noteText(url, report), screenshot));
  const title = headline(report);
  const recent = await chrome.storage.local.get({ [kRecentKey]: [] });
  await chrome.storage.local.set({
    [kRecentKey]: addRecent(recent[kRecentKey], {
      time: now,
      headline: title,
      page: pagePath(url),
      screenshot: screenshot !== null,
      ok: outcome.ok,
      detail: outcome.detail,
    }),
  });
  await showBadge(badgeFor(outcome, title));
}

// The visible part of the tab, as a PNG data URL, or null. The browser allows it only after the
// user has opened the popup on the tab (the extension asks for no access beyond the two local
// hosts, so it holds no standing right to screenshots), and only the tab in front can be taken:
// a report from a background tab goes without one rather than with a picture of another tab.
async function screenshotOf(tabId) {
  try {
    const tab = await chrome.tabs.get(tabId);
    if (!tab.active) return null;
    return await chrome.tabs.captureVisibleTab(tab.windowId, { format: "png" });
  } catch {
    return null;
  }
}

// The app answers after it has drafted the entry, which can take as long as the model does. A
// pending native message does not count as activity, so the worker is kept awake meanwhile.
async function sendToApp(message) {
  const keepAwake = setInterval(() => chrome.runtime.getPlatformInfo(), 20_000);
  try {
    return outcomeOf(await chrome.runtime.sendNativeMessage(kHostName, message));
  } catch (error) {
    return outcomeOf(null, error);
  } finally {
    clearInterval(keepAwake);
  }
}

async function showBadge(badge) {
  await chrome.action.setBadgeText({ text: badge.text });
  if (badge.color) await chrome.action.setBadgeBackgroundColor({ color: badge.color });
  await chrome.action.setTitle({ title: badge.title || "Quietpad" });
}
