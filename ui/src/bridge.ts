// The page's one way to the core: named calls through the window's "qtpd" message handler, and
// the application events the window dispatches on `window`.
import type { Commands, Events } from "./commands";
import { assetUrl } from "./asset_url";

export { assetUrl };
export type { Commands, Events };

interface QtpdHandler {
  postMessage(message: { cmd: string; args: object }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { qtpd?: QtpdHandler } };
  }
}

/** The DOM event the window dispatches for every application event. */
export const kEventName = "qtpd-event";

/** What the window puts in that event's `detail`. */
export interface EventDetail {
  name: string;
  payload: unknown;
}

function handler(): QtpdHandler {
  const h = window.webkit?.messageHandlers?.qtpd;
  if (!h) throw "The Quietpad window is not available";
  return h;
}

/**
 * Calls a named command. Resolves with its result; rejects with the core's error text, as it
 * stands (a string, never an Error).
 */
export async function invoke<K extends keyof Commands>(
  name: K,
  args: Commands[K]["args"],
): Promise<Commands[K]["result"]> {
  try {
    return (await handler().postMessage({ cmd: name, args })) as Commands[K]["result"];
  } catch (e) {
    throw e instanceof Error ? e.message : String(e);
  }
}

/** Calls `fn` with the payload of every event named `name`; returns the unsubscribe function. */
export function listen<E extends keyof Events>(
  name: E,
  fn: (payload: Events[E]) => void,
): () => void {
  const onEvent = (e: Event) => {
    const detail = (e as CustomEvent<EventDetail>).detail;
    if (detail && detail.name === name) fn(detail.payload as Events[E]);
  };
  window.addEventListener(kEventName, onEvent);
  return () => window.removeEventListener(kEventName, onEvent);
}
