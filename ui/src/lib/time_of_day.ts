// The time of day of an entry's timestamp, as the archive views show it.

/** Hours and minutes of a timestamp: the five characters after the date and "T". */
export function timeOfDay(timestamp: string): string {
  const t = timestamp.indexOf("T");
  return t < 0 ? "" : timestamp.slice(t + 1, t + 6);
}

/** A timestamp's time in the user's locale; the written hours and minutes if it cannot be read. */
export function localeTime(timestamp: string): string {
  const when = new Date(timestamp);
  return Number.isNaN(when.getTime()) ? timeOfDay(timestamp) : when.toLocaleTimeString();
}
