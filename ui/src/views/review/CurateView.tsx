import { Check } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { SessionEntry } from "../../commands";
import type { SessionViewProps } from "../types";
import { errorText } from "./api";
import { discardEntries, keepLabel, timeOfDay } from "./review_logic";
import { SessionHeader } from "./SessionHeader";
import { TagBadge } from "./TagBadge";
import "./review.css";

/** An entry's time in the user's locale; the written hours and minutes if it cannot be read. */
function localeTime(timestamp: string): string {
  const when = new Date(timestamp);
  return Number.isNaN(when.getTime()) ? timeOfDay(timestamp) : when.toLocaleTimeString();
}

/** Keeps some entries of one session and discards the rest. */
export function CurateView({ project, date, sessionId, onBack }: SessionViewProps) {
  const [entries, setEntries] = useState<SessionEntry[] | null>(null);
  const [dropped, setDropped] = useState<ReadonlySet<string>>(new Set());
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    invoke("read_session", { project, date, sessionId }).then(
      (list) => current && setEntries(list),
      (e) => {
        if (!current) return;
        setEntries([]);
        setError(errorText(e));
      },
    );
    return () => {
      current = false;
    };
  }, [project, date, sessionId]);

  const list = entries ?? [];
  const discarding = list.filter((e) => dropped.has(e.markdownPath));
  const kept = list.length - discarding.length;

  const toggle = (path: string) => {
    const next = new Set(dropped);
    if (next.has(path)) next.delete(path);
    else next.add(path);
    setDropped(next);
    if (next.size === 0) setConfirming(false);
  };

  const keep = () => {
    if (discarding.length === 0) onBack();
    else setConfirming(true);
  };

  const confirm = () => {
    setBusy(true);
    setError(null);
    discardEntries(
      invoke,
      project,
      date,
      sessionId,
      discarding.map((e) => e.id),
    ).then(onBack, (e) => {
      setBusy(false);
      setError(errorText(e));
    });
  };

  return (
    <div class="rv-sub" id="curate-view">
      <SessionHeader verb="curate" date={date} sessionId={sessionId} onBack={onBack}>
        <span class="rv-sub__count">
          keeping {kept} / {list.length}
        </span>
        {confirming && discarding.length > 0 ? (
          <>
            <button type="button" class="rv-btn rv-btn--primary" disabled={busy} onClick={confirm}>
              Confirm: discard {discarding.length}
            </button>
            <button
              type="button"
              class="rv-btn rv-btn--quiet"
              disabled={busy}
              onClick={() => setConfirming(false)}
            >
              Cancel
            </button>
          </>
        ) : (
          <button type="button" class="rv-btn rv-btn--primary" onClick={keep}>
            {keepLabel(discarding.length)}
          </button>
        )}
      </SessionHeader>
      {error !== null && <p class="rv-error rv-sub__error">{error}</p>}
      <p class="rv-sub__hint">
        <span class="rv-sub__project">{project}</span> · untick the entries to discard; the rest
        stay in the log.
      </p>
      {entries !== null && list.length === 0 && error === null && (
        <p class="rv-empty">No entries in this session.</p>
      )}
      <ul class="rv-curate">
        {list.map((entry) => {
          const keepIt = !dropped.has(entry.markdownPath);
          return (
            <li key={entry.markdownPath}>
              <button
                type="button"
                role="checkbox"
                aria-checked={keepIt}
                class={`rv-curate__row${keepIt ? "" : " rv-curate__row--dropped"}`}
                data-entry={entry.id}
                onClick={() => toggle(entry.markdownPath)}
              >
                <span class={`rv-check${keepIt ? " rv-check--on" : ""}`} aria-hidden="true">
                  {keepIt && <Check size={12} strokeWidth={3} />}
                </span>
                <TagBadge tag={entry.tag} />
                <span class="rv-curate__title">{entry.title || "(untitled)"}</span>
                <span class="rv-curate__time">{localeTime(entry.timestamp)}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
