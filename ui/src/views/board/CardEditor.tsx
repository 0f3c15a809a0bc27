// A card's edit form, shown in the card's place.
import { useEffect, useRef } from "preact/hooks";
import { type ColumnKey, type EditForm, isColumnKey, kColumns, kTags } from "./board";

export interface CardEditorProps {
  form: EditForm;
  /** The card's column. */
  column: ColumnKey;
  /** Moves the card to another column, as a drop there does; null where cards do not move. */
  onMove: ((column: ColumnKey) => void) | null;
  onChange(form: EditForm): void;
  onSave(form: EditForm): void;
  onCancel(): void;
  onDelete(id: string): void;
}

export function CardEditor({
  form,
  column,
  onMove,
  onChange,
  onSave,
  onCancel,
  onDelete,
}: CardEditorProps) {
  const title = useRef<HTMLInputElement>(null);
  useEffect(() => title.current?.focus(), []);
  // A tag given elsewhere (the command line takes any word) stays selectable, so saving keeps it.
  const tags = kTags.includes(form.tag) ? kTags : [...kTags, form.tag];
  const value = (e: Event) => (e.currentTarget as HTMLInputElement).value;

  return (
    <form
      class="board-editor"
      data-editing={form.id}
      onSubmit={(e) => {
        e.preventDefault();
        onSave(form);
      }}
      onKeyDown={(e) => {
        if (e.key === "Escape") onCancel();
      }}
    >
      <input
        ref={title}
        class="input board-editor-title"
        type="text"
        aria-label="Title"
        value={form.title}
        onInput={(e) => onChange({ ...form, title: value(e) })}
      />
      <textarea
        class="input board-editor-description"
        rows={2}
        placeholder="description (optional)"
        aria-label="Description"
        value={form.description}
        onInput={(e) => onChange({ ...form, description: value(e) })}
      />
      <div class="board-editor-row">
        <select
          class="input board-editor-tag"
          aria-label="Tag"
          value={form.tag}
          onChange={(e) => onChange({ ...form, tag: value(e) })}
        >
          {tags.map((tag) => (
            <option key={tag} value={tag}>
              {tag}
            </option>
          ))}
        </select>
        {onMove && (
          <select
            class="input board-editor-move"
            aria-label="Move to"
            value={column}
            onChange={(e) => {
              const target = value(e);
              if (isColumnKey(target)) onMove(target);
            }}
          >
            {kColumns.map((c) => (
              <option key={c.key} value={c.key}>
                {c.key === column ? `In ${c.label}` : `Move to ${c.label}`}
              </option>
            ))}
          </select>
        )}
        <button type="button" class="btn btn-sm board-delete" onClick={() => onDelete(form.id)}>
          Delete
        </button>
      </div>
      <div class="board-editor-row board-editor-row--end">
        <button type="button" class="btn btn-quiet btn-sm" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" class="btn btn-primary btn-sm">
          Save
        </button>
      </div>
    </form>
  );
}
