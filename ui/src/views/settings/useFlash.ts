// A value shown for a moment after an action ("Saved", "Copied"), then gone.
import { useEffect, useRef, useState } from "preact/hooks";

/** How long a confirmation stays. */
export const kFlashMs = 1500;

/**
 * The value flashed last, or null once its moment is over; `flash(value)` shows it and restarts
 * the moment. Nothing is left running when the view goes.
 */
export function useFlash<T>(): [T | null, (value: T) => void] {
  const [value, setValue] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const flash = (next: T) => {
    setValue(next);
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      setValue(null);
    }, kFlashMs);
  };
  return [value, flash];
}
