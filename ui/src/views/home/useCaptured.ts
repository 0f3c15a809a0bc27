import { useCallback, useEffect, useRef, useState } from "preact/hooks";

/** How long "Captured" replaces "Log now" after a capture. */
export const kCapturedMs = 2000;

/**
 * The projects whose "Log now" buttons read "Captured" right now: `mark(project)` adds one for
 * two seconds (a second mark restarts its time).
 */
export function useCaptured(): [Record<string, boolean>, (project: string) => void] {
  const [captured, setCaptured] = useState<Record<string, boolean>>({});
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  useEffect(
    () => () => {
      for (const t of timers.current.values()) clearTimeout(t);
      timers.current.clear();
    },
    [],
  );

  const mark = useCallback((project: string) => {
    const earlier = timers.current.get(project);
    if (earlier !== undefined) clearTimeout(earlier);
    setCaptured((c) => ({ ...c, [project]: true }));
    timers.current.set(
      project,
      setTimeout(() => {
        timers.current.delete(project);
        setCaptured((c) => {
          const next = { ...c };
          delete next[project];
          return next;
        });
      }, kCapturedMs),
    );
  }, []);

  return [captured, mark];
}
