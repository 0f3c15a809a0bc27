import { kTags } from "../../components/tags";
import "./EntryEditForm.css";

/** The edit form's fields. */
export interface EditForm {
  tag: string;
  title: string;
  summary: string;
}

export interface EntryEditFormProps {
  form: EditForm;
  busy: boolean;
  error: string | null;
  onChange(form: EditForm): void;
  onSave(): void;
  onCancel(): void;
}

/** An entry's tag, title and summary as a form, with save and cancel. */
export function EntryEditForm({
  form,
  busy,
  error,
  onChange,
  onSave,
  onCancel,
}: EntryEditFormProps) {
  return (
    <form
      class="rv-card__body rv-edit"
      onSubmit={(e) => {
        e.preventDefault();
        onSave();
      }}
      onKeyDown={(e) => {
        if (e.key === "Escape") onCancel();
      }}
    >
      <div class="rv-edit__tags" role="radiogroup" aria-label="Tag">
        {kTags.map((tag) => (
          <button
            type="button"
            key={tag}
            role="radio"
            aria-checked={form.tag === tag}
            class={`rv-chip${form.tag === tag ? " rv-chip--on" : ""}`}
            onClick={() => onChange({ ...form, tag })}
          >
            {tag}
          </button>
        ))}
      </div>
      <input
        class="rv-input rv-edit__title"
        name="title"
        aria-label="Title"
        value={form.title}
        onInput={(e) => onChange({ ...form, title: e.currentTarget.value })}
      />
      <textarea
        class="rv-input rv-edit__summary"
        name="summary"
        aria-label="Summary"
        rows={5}
        value={form.summary}
        onInput={(e) => onChange({ ...form, summary: e.currentTarget.value })}
      />
      <div class="rv-actions">
        <button type="submit" class="btn btn-primary btn-compact btn-sm" disabled={busy}>
          Save
        </button>
        <button type="button" class="btn btn-quiet btn-compact btn-sm" onClick={onCancel}>
          Cancel
        </button>
        <span role="status">{error !== null && <span class="rv-error">{error}</span>}</span>
      </div>
    </form>
  );
}
