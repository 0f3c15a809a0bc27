// The one clock of the page: every time of day an entry or an event shows is written the same
// way, in the user's locale (24-hour where the locale writes it so), hours and minutes.

/** Hours and minutes of a timestamp as written: the five characters after the date and "T". */
export function timeOfDay(timestamp: string): string {
  const t = timestamp.indexOf("T");
  return t < 0 ? "" : timestamp.slice(t + 1, t + 6);
}

const kWritten = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/;

const formats = new Map<string, Intl.DateTimeFormat>();

function formatFor(locale: string | undefined): Intl.DateTimeFormat {
  const key = locale ?? "";
  let format = formats.get(key);
  if (format === undefined) {
    // The wall-clock time the timestamp was written in, whatever the zone of this machine now:
    // a log shows when it happened for the one who worked, as the day folders do.
    format = new Intl.DateTimeFormat(locale, {
      hour: "2-digit",
      minute: "2-digit",
      timeZone: "UTC",
    });
    formats.set(key, format);
  }
  return format;
}

/**
 * A timestamp's time of day in the user's locale ("09:05", or "09:05 AM" where the locale keeps a
 * 12-hour clock), as written in the timestamp; the written hours and minutes if the locale cannot
 * format it, and the text as it stands if it holds no time.
 */
export function clockTime(timestamp: string, locale?: string): string {
  const m = kWritten.exec(timestamp);
  if (!m) return timestamp;
  const [hours, minutes] = [Number(m[4]), Number(m[5])];
  if (hours > 23 || minutes > 59) return timeOfDay(timestamp);
  const when = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]), hours, minutes));
  try {
    return formatFor(locale).format(when);
  } catch {
    return timeOfDay(timestamp);
  }
}
