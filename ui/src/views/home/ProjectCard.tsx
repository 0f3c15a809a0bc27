import { Check, PencilLine } from "lucide-preact";
import type { WatchedProject } from "../../commands";
import { entriesTodaySuffix } from "./home_text";

export interface ProjectCardProps {
  folder: WatchedProject;
  selected: boolean;
  watching: boolean;
  /** Today's entries; null until counted. */
  count: number | null;
  capturing: boolean;
  captured: boolean;
  onSelect(): void;
  /** Captures for this project; without it the card offers no "Log now". */
  onLog?: (() => void) | undefined;
}

/** One watched project: its name, path, today's count and, when it can, a "Log now" for it. */
export function ProjectCard(props: ProjectCardProps) {
  const { folder, selected, watching, count, capturing, captured, onSelect, onLog } = props;
  return (
    <article
      class={`project-card${selected ? " project-card--selected" : ""}`}
      data-project={folder.name}
      data-selected={selected ? "1" : "0"}
      tabIndex={0}
      aria-current={selected ? "true" : undefined}
      onClick={onSelect}
      onKeyDown={(e) => {
        if (e.target === e.currentTarget && (e.key === "Enter" || e.key === " ")) {
          e.preventDefault();
          onSelect();
        }
      }}
    >
      <div class="project-card__head">
        <h2 class="project-card__name">
          {folder.name}
          {selected && <span class="accent">.</span>}
        </h2>
        <span class={`dot${watching ? " dot-on" : ""}`} />
      </div>
      <p class="project-card__path mono" title={folder.path}>
        <bdi>{folder.path}</bdi>
      </p>
      <div class="project-card__foot">
        <span class="project-card__count">
          {count === null ? (
            <span class="faint">counting…</span>
          ) : (
            <>
              <span class="mono">{count}</span> {entriesTodaySuffix(count)}
            </>
          )}
        </span>
        {onLog !== undefined && (
          <LogButton
            small
            captured={captured}
            busy={capturing}
            onClick={(e) => {
              e.stopPropagation();
              onLog();
            }}
          />
        )}
      </div>
    </article>
  );
}

export interface LogButtonProps {
  small?: boolean;
  captured: boolean;
  busy: boolean;
  id?: string;
  onClick(e: MouseEvent): void;
}

/** "Log now", reading "Captured" for a moment after a capture of its project. */
export function LogButton({ small, captured, busy, id, onClick }: LogButtonProps) {
  const size = small ? 14 : 15;
  return (
    <button
      type="button"
      id={id}
      class={`btn ${small ? "btn-sm btn-quiet" : "btn-primary"} log-button${
        captured ? " log-button--captured" : ""
      }${busy ? " pulse" : ""}`}
      disabled={busy}
      aria-busy={busy}
      onClick={onClick}
    >
      {captured ? <Check size={size} stroke-width={2.5} /> : <PencilLine size={size} />}
      {captured ? "Captured" : "Log now"}
    </button>
  );
}
