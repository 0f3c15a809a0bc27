import type { ComponentChildren } from "preact";

export interface SessionHeaderProps {
  /** "curate" or "compile". */
  verb: string;
  date: string;
  sessionId: string;
  onBack(): void;
  children?: ComponentChildren;
}

/** The head of a session sub-view: the way back, what it works on, and its controls. */
export function SessionHeader({ verb, date, sessionId, onBack, children }: SessionHeaderProps) {
  return (
    <header class="rv-sub__head">
      <button type="button" class="rv-back" onClick={onBack}>
        ← session
      </button>
      <h1 class="rv-sub__title">
        <span class="rv-sub__verb">{verb}: </span>
        {date} / {sessionId}
      </h1>
      <div class="rv-sub__controls">{children}</div>
    </header>
  );
}
