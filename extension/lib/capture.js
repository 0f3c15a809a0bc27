// What the extension decides about a page error: which pages count, what a report may hold, the
// note the app receives, when the same error is sent again, and what the badge and the popup show.
// No browser API in here, so Node's test runner can load it as it stands.

/** The native-messaging host the app registers. */
export const kHostName = "com.quietpad.native";

/** The type of the message the content script sends to the service worker. */
export const kReportType = "quietpad-page-error";

/** The same error from the same page is sent at most once in this window. */
export const kDuplicateWindowMs = 60_000;

/**
 * Captures sent per origin in that window. A page can throw as many different errors as it likes
 * (or forge reports, which is the same thing); past this it only fills the console.
 */
export const kOriginBudget = 10;

/** Entries the popup's list keeps. */
export const kRecentLimit = 10;

/** The longest report text the content script forwards, before any parsing. */
export const kMaxReportChars = 16_000;

const kLimits = { message: 1000, source: 500, stack: 4000 };

/** True for the pages the extension watches: http on localhost or 127.0.0.1, any port. */
export function isCapturedPage(url) {
  const parsed = parseUrl(url);
  return (
    parsed !== null &&
    parsed.protocol === "http:" &&
    (parsed.hostname === "localhost" || parsed.hostname === "127.0.0.1")
  );
}

/** Origin and path of a page: what identifies it. Query and fragment stay out of every capture. */
export function pagePath(url) {
  const parsed = parseUrl(url);
  return parsed === null ? "" : parsed.origin + parsed.pathname;
}

/** The origin of a page, or "" for a text that is not a URL. */
export function pageOrigin(url) {
  const parsed = parseUrl(url);
  return parsed === null ? "" : parsed.origin;
}

/**
 * A report as the page sent it, checked: {kind, message, source, line, column, stack} with texts
 * cut to size and made well-formed, and numbers that are whole and not negative. A rejection
 * without a source takes it from the first frame of its stack. Null for anything that is not an
 * object with kind "error" or "rejection".
 */
export function sanitizeReport(raw) {
  if (raw === null || typeof raw !== "object") return null;
  if (raw.kind !== "error" && raw.kind !== "rejection") return null;
  const report = {
    kind: raw.kind,
    message: clip(textOf(raw.message), kLimits.message) || "(no message)",
    source: clip(textOf(raw.source), kLimits.source),
    line: countOf(raw.line),
    column: countOf(raw.column),
    stack: clip(textOf(raw.stack), kLimits.stack),
  };
  if (!report.source && report.stack) {
    const at = locationFromStack(report.stack);
    if (at) Object.assign(report, at);
  }
  return report;
}

/**
 * The script, line and column of the first frame of a stack that names one; null otherwise. Reads
 * V8's frames ("    at f (url:1:2)", Chrome's family) and SpiderMonkey's ("f@url:1:2", Firefox).
 */
export function locationFromStack(stack) {
  for (const raw of stack.split("\n")) {
    const line = raw.trim();
    let place;
    if (line.startsWith("at ")) {
      place = line.endsWith(")") ? line.slice(line.lastIndexOf("(") + 1, -1) : line.slice(3);
    } else if (line.includes("@")) {
      place = line.slice(line.indexOf("@") + 1);
    } else {
      continue;
    }
    const match = /^(.+):(\d+):(\d+)$/.exec(place);
    if (match) return { source: match[1], line: Number(match[2]), column: Number(match[3]) };
  }
  return null;
}

/** What makes two reports the same error: the page (origin and path), message, source and line. */
export function captureKey(url, report) {
  return JSON.stringify([pagePath(url), report.message, report.source, report.line]);
}

/** The report's first line: the message on one line, rejections marked as such. */
export function headline(report) {
  const message = report.message.replace(/\s+/g, " ").trim();
  return report.kind === "rejection" ? `Unhandled promise rejection: ${message}` : message;
}

/**
 * The note the app logs: the headline, then the page, the place in the source and the stack.
 * The headline comes first and alone on its line because the app titles the entry with the
 * note's beginning.
 */
export function noteText(url, report) {
  const lines = [headline(report), `Page: ${pagePath(url)}`];
  if (report.source) lines.push(`Source: ${report.source}:${report.line}:${report.column}`);
  if (report.stack) lines.push("Stack:", report.stack);
  return lines.join("\n");
}

/** The message for the host: the note, and the screenshot when it is a PNG data URL. */
export function hostMessage(note, screenshot) {
  if (typeof screenshot === "string" && screenshot.startsWith("data:image/png;base64,")) {
    return { note, screenshot };
  }
  return { note };
}

/**
 * Decides whether a report goes out, given the captures sent lately as [key, origin, time]
 * triples. Answers {send, reason, sent}: send false with reason "duplicate" when the same key went
 * out within the window, "budget" when the origin has used its budget, and the list to keep
 * (older items dropped, this one added when it is sent).
 */
export function admitCapture(sent, key, origin, now) {
  const recent = (Array.isArray(sent) ? sent : []).filter(
    (item) =>
      Array.isArray(item) &&
      typeof item[2] === "number" &&
      now - item[2] < kDuplicateWindowMs &&
      item[2] <= now,
  );
  if (recent.some((item) => item[0] === key)) {
    return { send: false, reason: "duplicate", sent: recent };
  }
  if (recent.filter((item) => item[1] === origin).length >= kOriginBudget) {
    return { send: false, reason: "budget", sent: recent };
  }
  return { send: true, reason: "", sent: [...recent, [key, origin, now]] };
}

/**
 * How a send went: the host's reply {"ok": true} or {"error": …, "ok": false}, or the error the
 * browser raised when it could not reach the host. Answers {ok, detail}.
 */
export function outcomeOf(reply, error) {
  if (error !== undefined && error !== null) {
    return { ok: false, detail: String(error?.message ?? error) };
  }
  if (reply && reply.ok === true) return { ok: true, detail: "" };
  if (reply && typeof reply.error === "string") return { ok: false, detail: reply.error };
  return { ok: false, detail: "Quietpad gave no answer" };
}

/** The popup's list with `item` in front, at most `kRecentLimit` long. */
export function addRecent(list, item) {
  return [item, ...(Array.isArray(list) ? list : [])].slice(0, kRecentLimit);
}

/** The toolbar badge for the last outcome: {text, color, title}. */
export function badgeFor(outcome, title) {
  if (outcome.ok) return { text: "OK", color: "#2e7d32", title: `Quietpad logged: ${title}` };
  return { text: "!", color: "#ef233c", title: `Quietpad could not log it: ${outcome.detail}` };
}

/** The badge while capturing is paused. */
export const kPausedBadge = { text: "off", color: "#75787d", title: "Quietpad: capturing is paused" };

function parseUrl(url) {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}

function textOf(value) {
  return typeof value === "string" ? value : "";
}

function countOf(value) {
  return Number.isInteger(value) && value >= 0 && value <= 0x7fffffff ? value : 0;
}

// Cuts to `limit` UTF-16 units and replaces lone surrogates (from the cut, or thrown by the page
// on purpose): the app reads the message as strict JSON and would refuse the whole frame.
function clip(text, limit) {
  const cut = text.length > limit ? `${text.slice(0, limit - 1)}…` : text;
  return cut.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, "\ufffd");
}
