// The background (Chrome's family runs it as a service worker, Firefox as an event page): turns
// the page errors the content scripts report into captures for the Quietpad app, through its
// native-messaging host, and keeps the badge and the popup's list.
import { api, keptAwake, screenshotOf } from "./lib/browser_api.js";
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

// storage.local: the pause switch and the popup's list. storage.session: what was sent lately,
// which must outlive the background (the browser stops it when idle) but not the browser.
const kPausedKey = "paused";
const kRecentKey = "recent";
const kSentKey = "sent";

// Reports are handled one at a time, in the order they came: the duplicate check reads and
// writes the stored list, and the app logs the captures in order.
let queue = Promise.resolve();

api.runtime.onMessage.addListener((message, sender) => {
  if (message?.type !== kReportType || sender.id !== api.runtime.id || !sender.tab) return;
  const received = Date.now();
  queue = queue
    .then(() => handleReport(message.report, sender, received))
    .catch((error) => console.warn("Quietpad: report dropped:", error));
});

api.storage.onChanged.addListener((changes, area) => {
  if (area === "local" && kPausedKey in changes) {
    showBadge(changes[kPausedKey].newValue ? kPausedBadge : { text: "", color: "", title: "" });
  }
});

// The badge is the browser's, not the worker's: it lasts while the browser runs, so only a new
// start needs the paused mark put back.
api.runtime.onStartup.addListener(async () => {
  const settings = await api.storage.local.get({ [kPausedKey]: false });
  if (settings[kPausedKey]) await showBadge(kPausedBadge);
});

async function handleReport(raw, sender, now) {
  const settings = await api.storage.local.get({ [kPausedKey]: false });
  if (settings[kPausedKey]) return;
  // The address comes from the browser (the frame that reported), never from the report.
  const url = sender.url ?? sender.tab.url;
  if (!isCapturedPage(url)) return;
  const report = sanitizeReport(raw);
  if (report === null) return;

  const stored = await api.storage.session.get({ [kSentKey]: [] });
  const verdict = admitCapture(stored[kSentKey], captureKey(url, report), pageOrigin(url), now);
  await api.storage.session.set({ [kSentKey]: verdict.sent });
  if (!verdict.send) return;

  const screenshot = await screenshotOf(sender.tab.id);
  const outcome = await sendToApp(hostMessage(noteText(url, report), screenshot));
  const title = headline(report);
  const recent = await api.storage.local.get({ [kRecentKey]: [] });
  await api.storage.local.set({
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

// The app answers after it has drafted the entry, which can take as long as the model does.
// Screenshots need the user to have opened the popup on the tab once (the extension asks for no
// access beyond the two local hosts, so it holds no standing right to them).
async function sendToApp(message) {
  try {
    return outcomeOf(await keptAwake(() => api.runtime.sendNativeMessage(kHostName, message)));
  } catch (error) {
    return outcomeOf(null, error);
  }
}

async function showBadge(badge) {
  await api.action.setBadgeText({ text: badge.text });
  if (badge.color) await api.action.setBadgeBackgroundColor({ color: badge.color });
  await api.action.setTitle({ title: badge.title || "Quietpad" });
}
