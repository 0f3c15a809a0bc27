import { StableLabel } from "../../components/StableLabel";
import { Pencil, Trash } from "lucide-preact";
import { assetUrl } from "../../bridge";
import { Markdown } from "../../components/Markdown";
import { TagBadge } from "../../components/TagBadge";
import { clockTime } from "../../lib/time_of_day";
import { EntryEditForm, type EditForm } from "./EntryEditForm";
import type { Row } from "./review_logic";
import "../../components/card.css";
import "./EntryCard.css";

export interface EntryCardProps {
  row: Row;
  open: boolean;
  /** The form while this entry is being edited. */
  form: EditForm | null;
  /** Whether this entry's delete waits for its second click. */
  deleteArmed: boolean;
  busy: boolean;
  /** The last failure of an action on this entry. */
  error: string | null;
  onToggle(): void;
  onEdit(): void;
  onFormChange(form: EditForm): void;
  onSave(): void;
  onCancel(): void;
  onDelete(): void;
  onShowScreenshot(src: string): void;
}

/** One entry of the day: a header that opens it, and when open its summary, actions or form. */
export function EntryCard(props: EntryCardProps) {
  const { row, open, form, error } = props;
  const { entry } = row;
  return (
    <article
      class={`list-card rv-card${open ? " rv-card--open" : ""}`}
      data-entry={entry.id}
      data-path={entry.markdownPath}
    >
      <button
        type="button"
        class="list-card-button rv-card__head"
        aria-expanded={open}
        onClick={props.onToggle}
      >
        <TagBadge tag={entry.tag} />
        <span class="list-card-title rv-card__title">{entry.title || "(untitled)"}</span>
        <span class="list-card-fact rv-card__time">{clockTime(entry.timestamp)}</span>
      </button>
      {open && form === null && (
        <div class="rv-card__body">
          <div class="rv-card__content">
            <Markdown class="rv-card__summary" source={entry.summary} />
            {entry.screenshotPath !== undefined && (
              <button
                type="button"
                class="rv-thumb"
                title="Show the screenshot"
                onClick={() => props.onShowScreenshot(assetUrl(entry.screenshotPath!))}
              >
                <img class="rv-thumb__img" src={assetUrl(entry.screenshotPath)} alt="Screenshot" />
              </button>
            )}
          </div>
          <div class="rv-actions">
            <button type="button" class="btn btn-quiet btn-compact btn-sm" onClick={props.onEdit}>
              <Pencil size={14} />
              Edit
            </button>
            <button
              type="button"
              class={`btn btn-quiet btn-compact btn-sm${props.deleteArmed ? " btn-armed" : ""}`}
              disabled={props.busy}
              onClick={props.onDelete}
            >
              <Trash size={14} />
              <StableLabel
                shown={props.deleteArmed ? "Confirm delete?" : "Delete"}
                other={props.deleteArmed ? "Delete" : "Confirm delete?"}
              />
            </button>
            <span role="status">{error !== null && <span class="rv-error">{error}</span>}</span>
          </div>
        </div>
      )}
      {open && form !== null && (
        <EntryEditForm
          form={form}
          busy={props.busy}
          error={error}
          onChange={props.onFormChange}
          onSave={props.onSave}
          onCancel={props.onCancel}
        />
      )}
    </article>
  );
}
