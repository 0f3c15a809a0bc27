import { keepLabel } from "./curate_logic";

export interface CurateControlsProps {
  kept: number;
  total: number;
  /** How many entries are unticked. */
  discarding: number;
  /** Whether the discard waits for its confirmation. */
  confirming: boolean;
  busy: boolean;
  onKeep(): void;
  onConfirm(): void;
  onCancel(): void;
}

/** The curate view's count and its keep button, or the confirmation of the discard. */
export function CurateControls(props: CurateControlsProps) {
  const { discarding, busy } = props;
  return (
    <>
      <span class="rv-sub__count">
        keeping {props.kept} / {props.total}
      </span>
      {props.confirming && discarding > 0 ? (
        <>
          <button
            type="button"
            class="btn btn-primary btn-compact"
            disabled={busy}
            onClick={props.onConfirm}
          >
            Confirm: discard {discarding}
          </button>
          <button
            type="button"
            class="btn btn-quiet btn-compact"
            disabled={busy}
            onClick={props.onCancel}
          >
            Cancel
          </button>
        </>
      ) : (
        <button type="button" class="btn btn-primary btn-compact" onClick={props.onKeep}>
          {keepLabel(discarding)}
        </button>
      )}
    </>
  );
}
