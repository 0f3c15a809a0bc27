// The popup: the pause switch, access to the watched pages, what happens to screenshots on this
// tab, and the recent captures.
import { api, askPageAccess, hasPageAccess, isFirefox } from "../lib/browser_api.js";
import { isCapturedPage } from "../lib/capture.js";

const capturing = document.getElementById("capturing");
const tabHint = document.getElementById("tab-hint");
const recentList = document.getElementById("recent");
const empty = document.getElementById("empty");
const access = document.getElementById("access");
const accessText = document.getElementById("access-text");
const allow = document.getElementById("allow");

// Without access to the watched pages nothing is captured. Firefox lets the user withhold it at
// install (or grants none before version 127); Chrome's family can have it switched off in the
// extension's site access.
async function showAccess() {
  const granted = await hasPageAccess();
  access.hidden = granted;
  if (granted) return;
  accessText.textContent = isFirefox
    ? "Firefox has not let Quietpad see your pages on localhost and 127.0.0.1 yet, so their errors are not logged."
    : "This browser does not let Quietpad see your pages on localhost and 127.0.0.1, so their errors are not logged.";
}

// The request must come straight from the click: the browser asks the user only then.
allow.addEventListener("click", () => {
  askPageAccess().then(showAccess);
});

async function start() {
  const stored = await api.storage.local.get({ paused: false, recent: [] });
  capturing.checked = !stored.paused;
  capturing.addEventListener("change", () => {
    api.storage.local.set({ paused: !capturing.checked });
  });
  showRecent(stored.recent);
  await showAccess();
  api.storage.onChanged.addListener((changes, area) => {
    if (area === "local" && changes.recent) showRecent(changes.recent.newValue ?? []);
  });

  // Opening the popup is what lets the extension screenshot this tab: the browser grants that
  // for the tab in front until it moves to another site.
  const [tab] = await api.tabs.query({ active: true, currentWindow: true });
  tabHint.textContent =
    tab && isCapturedPage(tab.url ?? "")
      ? "Screenshots are on for this tab until it leaves this site."
      : "Quietpad only watches pages on localhost and 127.0.0.1.";

  // The badge told of the last capture; it has been seen now.
  if (!stored.paused) api.action.setBadgeText({ text: "" });
}

function showRecent(items) {
  recentList.replaceChildren(...items.map(item));
  empty.hidden = items.length > 0;
}

function item(capture) {
  const li = document.createElement("li");
  const headline = document.createElement("div");
  headline.className = "headline";
  headline.textContent = capture.headline;
  headline.title = capture.headline;
  const meta = document.createElement("div");
  meta.className = "meta";
  meta.textContent = `${new Date(capture.time).toLocaleTimeString()} · ${capture.page}`;
  const status = document.createElement("div");
  status.className = capture.ok ? "meta" : "meta failed";
  status.textContent = capture.ok
    ? capture.screenshot
      ? "Logged with a screenshot"
      : "Logged without a screenshot"
    : `Not logged: ${capture.detail}`;
  li.append(headline, meta, status);
  return li;
}

start();
