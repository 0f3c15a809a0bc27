import { EntryCard } from "./EntryCard";
import { groupRows, type Row } from "./review_logic";
import type { EntryActions } from "./useEntryActions";
import "./EntriesPane.css";

export interface EntriesPaneProps {
  date: string;
  /** The day's rows in display order; at least one. */
  rows: Row[];
  /** Whether the rows are grouped under their project's name (the scope is every project). */
  showProjects: boolean;
  actions: EntryActions;
  onShowScreenshot(src: string): void;
}

/** The chosen day: its date and count, then its entries grouped by project. */
export function EntriesPane({
  date,
  rows,
  showProjects,
  actions,
  onShowScreenshot,
}: EntriesPaneProps) {
  const renderRow = (row: Row) => {
    const path = row.entry.markdownPath;
    return (
      <EntryCard
        key={path}
        row={row}
        open={actions.expanded === path}
        form={actions.formOf(path)}
        deleteArmed={actions.deleteArmed === path}
        busy={actions.busy}
        error={actions.errorOf(path)}
        onToggle={() => actions.toggle(path)}
        onEdit={() => actions.edit(row)}
        onFormChange={(form) => actions.changeForm(path, form)}
        onSave={() => actions.save(row)}
        onCancel={actions.cancel}
        onDelete={() => actions.remove(row)}
        onShowScreenshot={onShowScreenshot}
      />
    );
  };
  return (
    <>
      <header class="rv-day-head">
        <h2 class="rv-day-head__date">{date}</h2>
        <span class="rv-day-head__count">
          {rows.length} {rows.length === 1 ? "entry" : "entries"}
        </span>
      </header>
      {groupRows(rows).map((group) => (
        <div class="rv-group" key={group.project} data-project={group.project}>
          {showProjects && <h3 class="rv-group__name">{group.project}</h3>}
          <div class="rv-cards">{group.rows.map(renderRow)}</div>
        </div>
      ))}
    </>
  );
}
