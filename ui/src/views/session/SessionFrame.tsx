import type { ComponentChildren } from "preact";
import "../archive.css";
import "./SessionFrame.css";

export interface SessionFrameProps {
  /** The element id of the sub-view. */
  id: string;
  verb: "curate" | "compile";
  project: string;
  date: string;
  sessionId: string;
  /** What the title names after the verb; the date and the session id when not given. */
  heading?: string;
  onBack(): void;
  /** The sub-view's controls, at the right of the head. */
  controls: ComponentChildren;
  /** The last failure, shown under the head. */
  error: string | null;
  /** What the sub-view does, after the project's name. */
  hint: ComponentChildren;
  children?: ComponentChildren;
}

/**
 * The frame of a session sub-view: the way back, the session it works on and its controls, a
 * failure, a hint naming the project, then the sub-view's own content.
 */
export function SessionFrame(props: SessionFrameProps) {
  const { verb, project, date, sessionId, error } = props;
  return (
    <div class="rv-sub" id={props.id}>
      <header class="rv-sub__head">
        <button type="button" class="rv-back" onClick={() => props.onBack()}>
          ← session
        </button>
        <h1 class="rv-sub__title">
          <span class="rv-sub__verb">{verb}: </span>
          {props.heading ?? `${date} / ${sessionId}`}
        </h1>
        <div class="rv-sub__controls">{props.controls}</div>
      </header>
      {error !== null && <p class="rv-error rv-sub__error">{error}</p>}
      <p class="rv-sub__hint">
        <span class="rv-sub__project">{project}</span> · {props.hint}
      </p>
      {props.children}
    </div>
  );
}
