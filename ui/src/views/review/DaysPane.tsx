import { useState } from "preact/hooks";
import type { WatchedProject } from "../../commands";
import { DayList } from "./DayList";
import { kAllProjects } from "./review_logic";
import type { DayActions } from "./useDayActions";
import type { Days } from "./useDays";
import "./DaysPane.css";

export interface DaysPaneProps {
  folders: WatchedProject[];
  /** A project's name, or `kAllProjects`. */
  scope: string;
  onScope(scope: string): void;
  days: Days;
  dayActions: DayActions;
  onSelect(date: string): void;
}

/** The left pane of the review view: the scope, and the days of the scope with their menus. */
export function DaysPane({ folders, scope, onScope, days, dayActions, onSelect }: DaysPaneProps) {
  const [filter, setFilter] = useState("");
  const all = scope === kAllProjects;
  return (
    <aside class="rv-side">
      <label class="rv-side__label" for="rv-scope">
        Project
      </label>
      <select
        id="rv-scope"
        class="rv-input rv-select"
        value={scope}
        onChange={(e) => onScope(e.currentTarget.value)}
      >
        <option value={kAllProjects}>All projects</option>
        {folders.map((f) => (
          <option key={f.name} value={f.name}>
            {f.name}
          </option>
        ))}
      </select>
      <DayList
        dates={days.dates}
        filter={filter}
        selected={days.selected}
        menuFor={dayActions.menuFor}
        deleteArmed={dayActions.deleteArmed}
        canDelete={!all}
        error={dayActions.error}
        onFilter={setFilter}
        onSelect={onSelect}
        onMenu={dayActions.showMenu}
        onDelete={(date) => {
          if (!all) dayActions.remove(scope, date);
        }}
      />
      {days.error !== null && <p class="rv-error rv-side__error">{days.error}</p>}
    </aside>
  );
}
