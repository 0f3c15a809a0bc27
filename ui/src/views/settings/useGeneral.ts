// The general options kept outside the page: launching at login, running in the background, and
// the version shown.
import { invoke } from "../../bridge";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

export interface GeneralState {
  loginItem: boolean;
  runInBackground: boolean;
  version: string;
  setLoginItem(on: boolean): void;
  setRunInBackground(on: boolean): void;
}

export function useGeneral({ act }: SettingsActions): GeneralState {
  const [loginItem, setLoginItem] = useLoaded("shell_is_login_item_enabled", false);
  const [runInBackground, setRunInBackground] = useLoaded("get_run_in_background", true);
  const [version] = useLoaded("shell_get_version", "");

  const loginTo = async (enabled: boolean) => {
    if (await act(() => invoke("shell_set_login_item", { enabled }))) setLoginItem(enabled);
  };

  const backgroundTo = async (enabled: boolean) => {
    if (await act(() => invoke("set_run_in_background", { enabled }))) setRunInBackground(enabled);
  };

  return {
    loginItem,
    runInBackground,
    version,
    setLoginItem: (on) => void loginTo(on),
    setRunInBackground: (on) => void backgroundTo(on),
  };
}
