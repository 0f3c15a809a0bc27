// A value made again only when the key that names it changes.
import { useRef } from "preact/hooks";

/**
 * The value `make()` gave in the render in which `key` last changed: the same object for as long
 * as the key stays, so that effects depending on it run again only when the key changes.
 */
export function useKeyed<T>(key: string, make: () => T): T {
  const held = useRef<{ key: string; value: T } | null>(null);
  if (held.current === null || held.current.key !== key) held.current = { key, value: make() };
  return held.current.value;
}
