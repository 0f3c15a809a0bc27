// A button label that takes the room of the longer of its two texts, so that a button whose
// label changes under the pointer ("Flush empty" → "Confirm flush?") keeps its size and place.
// The other text only holds its room, as hidden generated content: it is neither read out nor
// part of the label's text.
import "./stable-label.css";

export interface StableLabelProps {
  /** The label shown. */
  shown: string;
  /** The other label the button can show. */
  other: string;
}

export function StableLabel({ shown, other }: StableLabelProps) {
  return (
    <span class="stable-label" data-room={other}>
      <span class="stable-label__shown">{shown}</span>
    </span>
  );
}
