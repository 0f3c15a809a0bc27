import { LogButton } from "./ProjectCard";

export interface LogPanelProps {
  project: string;
  hint: string;
  captured: boolean;
  busy: boolean;
  onHint(text: string): void;
  onLog(): void;
}

/** "Log this now": an optional hint and a capture of the selected project. */
export function LogPanel({ project, hint, captured, busy, onHint, onLog }: LogPanelProps) {
  return (
    <section class="panel home-log" aria-label="Log this now">
      <div class="home-log__head">
        <label for="log-hint" class="home-log__label">
          Log this now
        </label>
        <span class="home-log__project mono" title="The selected project">
          {project}
        </span>
      </div>
      <div class="home-log__row">
        <input
          id="log-hint"
          class="input home-log__input"
          type="text"
          autocomplete="off"
          spellcheck={false}
          placeholder="optional hint for the model (not required — the diff does the work)"
          value={hint}
          onInput={(e) => onHint(e.currentTarget.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !e.isComposing) {
              e.preventDefault();
              if (!busy) onLog();
            }
          }}
        />
        <LogButton id="log-now" captured={captured} busy={busy} onClick={() => onLog()} />
      </div>
      <p class="visually-hidden" role="status" id="log-status">
        {captured ? `Captured ${project}` : ""}
      </p>
      <p class="home-log__note">
        Reads the selected project's uncommitted changes and reconstructs the problem, the fix, and
        the reasoning — your note is just a nudge, not the documentation.
      </p>
    </section>
  );
}
