// Preact glue for two-click confirmations: the armed key as state, the timer tied to the
// component's lifetime.
import { useEffect, useMemo, useState } from "preact/hooks";
import { TwoClick } from "./two_click";

/** A group of two-click controls: the armed key, and the click and disarm of the group. */
export interface TwoClickControls<K> {
  armed: K | null;
  click(key: K, perform: () => void): void;
  disarm(): void;
}

/** Two-click confirmations for the lifetime of the component. */
export function useTwoClick<K>(): TwoClickControls<K> {
  const [armed, setArmed] = useState<K | null>(null);
  const group = useMemo(() => new TwoClick<K>((k) => setArmed(() => k)), []);
  useEffect(() => () => group.dispose(), [group]);
  return useMemo(
    () => ({
      armed,
      click: (key: K, perform: () => void) => void group.click(key, perform),
      disarm: () => group.disarm(),
    }),
    [armed, group],
  );
}
