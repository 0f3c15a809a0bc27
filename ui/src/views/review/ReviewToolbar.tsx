import { StableLabel } from "../../components/StableLabel";
import { BrushCleaning, FileText, ListChecks, Search } from "lucide-preact";
import "./ReviewToolbar.css";

/** Why curate and compile cannot open while the day shown has no entries. */
const kNoRowsTip = "Pick a day with entries first";

const kFlushTip = "Delete every empty session/date folder — entries with content are never touched";

export interface ReviewToolbarProps {
  query: string;
  onQuery(query: string): void;
  /** Whether the scope is every project (curate and compile want one). */
  all: boolean;
  /** Whether the shown day has a session to curate or compile. */
  canOpenSession: boolean;
  onOpenSession(kind: "curate" | "compile"): void;
  /** Whether "Flush empty" waits for its second click. */
  flushArmed: boolean;
  flushing: boolean;
  onFlush(): void;
}

/** The review view's tool bar: the search field, the ways into curate and compile, the flush. */
export function ReviewToolbar(props: ReviewToolbarProps) {
  const { all, canOpenSession, flushArmed } = props;
  return (
    <div class="rv-toolbar">
      <div class="rv-search">
        <Search size={15} class="rv-search__icon" aria-hidden="true" />
        <input
          class="rv-input rv-search__input"
          type="search"
          placeholder="Search all entries… (title, tag, summary)"
          aria-label="Search entries"
          value={props.query}
          onInput={(e) => props.onQuery(e.currentTarget.value)}
        />
      </div>
      <button
        type="button"
        class="btn btn-quiet btn-compact"
        disabled={!canOpenSession}
        title={all ? "Pick a single project to curate" : canOpenSession ? undefined : kNoRowsTip}
        onClick={() => props.onOpenSession("curate")}
      >
        <ListChecks size={15} />
        Curate
      </button>
      <button
        type="button"
        class="btn btn-quiet btn-compact"
        disabled={!canOpenSession}
        title={all ? "Pick a single project to compile" : canOpenSession ? undefined : kNoRowsTip}
        onClick={() => props.onOpenSession("compile")}
      >
        <FileText size={15} />
        Compile
      </button>
      <button
        type="button"
        class={`btn btn-quiet btn-compact${flushArmed ? " btn-armed" : ""}`}
        title={kFlushTip}
        disabled={props.flushing}
        onClick={props.onFlush}
      >
        <BrushCleaning size={15} />
        <StableLabel
          shown={flushArmed ? "Confirm flush?" : "Flush empty"}
          other={flushArmed ? "Flush empty" : "Confirm flush?"}
        />
      </button>
    </div>
  );
}
