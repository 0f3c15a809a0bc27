import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";

/**
 * Whether the home view offers capturing by hand ("Log now"), as the settings file says. Read on
 * every entry of the view, so a change in the settings view shows on the way back. Until the
 * answer arrives, and when the question fails, the controls stay: the setting is on unless the
 * user turned it off.
 */
export function useManualTrigger(): boolean {
  const [on, setOn] = useState(true);
  useEffect(() => {
    let live = true;
    invoke("get_manual_trigger", {}).then(
      (value) => live && setOn(value),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  return on;
}
