import { EllipsisVertical, Trash } from "lucide-preact";
import { useRevealed } from "../../lib/useRevealed";
import { filterDates } from "./review_logic";
import "./DayList.css";

export interface DayListProps {
  dates: string[];
  filter: string;
  selected: string | null;
  /** The day whose actions menu is open. */
  menuFor: string | null;
  /** The day whose deletion waits for its second click. */
  deleteArmed: string | null;
  /** Whether a day may be deleted (false while the scope is every project). */
  canDelete: boolean;
  /** The last failure of a day action, and its day. */
  error: { date: string; text: string } | null;
  onFilter(text: string): void;
  onSelect(date: string): void;
  onMenu(date: string | null): void;
  onDelete(date: string): void;
}

/** Days drawn at first and added each time the list is scrolled near its end. */
const kDaysPerPage = 60;

/** The filter field and the days, newest first, each with its actions menu. */
export function DayList(props: DayListProps) {
  const matching = filterDates(props.dates, props.filter);
  // The selected day is always drawn, however far down the list it lies.
  const selectedAt = props.selected === null ? -1 : matching.indexOf(props.selected);
  const [count, marker] = useRevealed(
    matching.length,
    Math.max(kDaysPerPage, selectedAt + 1),
    `${props.filter}\n${props.dates.length}`,
  );
  const shown = matching.slice(0, count);
  return (
    <>
      <input
        class="rv-input rv-days__filter mono"
        type="search"
        placeholder="Filter dates… (2026-07)"
        aria-label="Filter dates"
        value={props.filter}
        onInput={(e) => props.onFilter(e.currentTarget.value)}
      />
      <ul class="rv-days" aria-label="Days">
        {shown.length === 0 && <li class="rv-days__empty">No sessions yet.</li>}
        {shown.map((date) => {
          const selected = date === props.selected;
          const menuOpen = date === props.menuFor;
          const armed = date === props.deleteArmed;
          let cls = "rv-day";
          if (selected) cls += " rv-day--selected";
          if (menuOpen) cls += " rv-day--menu";
          return (
            <li key={date} class={cls} data-date={date}>
              <div class="rv-day__row">
                <button
                  type="button"
                  class="rv-day__pick"
                  aria-current={selected ? "date" : undefined}
                  onClick={() => props.onSelect(date)}
                >
                  {date}
                </button>
                <button
                  type="button"
                  class="rv-day__more"
                  title="Date actions"
                  aria-label="Date actions"
                  aria-expanded={menuOpen}
                  onClick={() => props.onMenu(menuOpen ? null : date)}
                >
                  <EllipsisVertical size={14} />
                </button>
              </div>
              {menuOpen && (
                <div class="rv-day__menu" role="menu">
                  <button
                    type="button"
                    role="menuitem"
                    class={`rv-menu-item${armed ? " rv-menu-item--armed" : ""}`}
                    disabled={!props.canDelete}
                    title={props.canDelete ? undefined : "Pick a single project to delete a date"}
                    onClick={() => props.onDelete(date)}
                  >
                    <Trash size={13} />
                    {armed ? "Confirm delete?" : "Delete this date"}
                  </button>
                </div>
              )}
              {props.error !== null && props.error.date === date && (
                <div class="rv-error rv-day__error">{props.error.text}</div>
              )}
            </li>
          );
        })}
        {count < matching.length && <li ref={marker} class="rv-days__more" aria-hidden="true" />}
      </ul>
    </>
  );
}
