import { Check } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { TagBadge } from "../../components/TagBadge";
import type { SessionEntry } from "../../commands";
import { newestFirst } from "../../lib/entry_order";
import { errorText } from "../../lib/errors";
import { clockTime } from "../../lib/time_of_day";
import { useLatest } from "../../lib/useLatest";
import { SessionFrame } from "../session/SessionFrame";
import type { SessionViewProps } from "../types";
import { CurateControls } from "./CurateControls";
import { discardEntries, discardedText } from "./curate_logic";
import "../../components/card.css";
import "./CurateView.css";

/** Keeps some entries of one session and discards the rest. */
export function CurateView({ project, date, sessionId, onBack }: SessionViewProps) {
  const [entries, setEntries] = useState<SessionEntry[] | null>(null);
  const [dropped, setDropped] = useState<ReadonlySet<string>>(new Set());
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatest();

  useEffect(() => {
    const shown = (read: SessionEntry[]) => setEntries(newestFirst(read, (e) => e.timestamp));
    void latest.run(invoke("read_session", { project, date, sessionId }), shown, (text) => {
      setEntries([]);
      setError(text);
    });
  }, [latest, project, date, sessionId]);

  const list = entries ?? [];
  const discarding = list.filter((e) => dropped.has(e.markdownPath));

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
    const ids = discarding.map((e) => e.id);
    discardEntries(invoke, project, date, sessionId, ids).then(
      () => onBack(discardedText(ids.length, date, sessionId)),
      (e) => {
        setBusy(false);
        setError(errorText(e));
      },
    );
  };

  const controls = (
    <CurateControls
      kept={list.length - discarding.length}
      total={list.length}
      discarding={discarding.length}
      confirming={confirming}
      busy={busy}
      onKeep={keep}
      onConfirm={confirm}
      onCancel={() => setConfirming(false)}
    />
  );
  return (
    <SessionFrame
      id="curate-view"
      verb="curate"
      project={project}
      date={date}
      sessionId={sessionId}
      onBack={onBack}
      controls={controls}
      error={error}
      hint="untick the entries to discard; the rest stay in the log."
    >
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
                class={`list-card list-card-button rv-curate__row${keepIt ? "" : " rv-curate__row--dropped"}`}
                data-entry={entry.id}
                onClick={() => toggle(entry.markdownPath)}
              >
                <span class={`rv-check${keepIt ? " rv-check--on" : ""}`} aria-hidden="true">
                  {keepIt && <Check size={12} strokeWidth={3} />}
                </span>
                <TagBadge tag={entry.tag} />
                <span class="list-card-title rv-curate__title">{entry.title || "(untitled)"}</span>
                <span class="list-card-fact rv-curate__time">{clockTime(entry.timestamp)}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </SessionFrame>
  );
}
