// The browser connection: whether the native host is registered, the connection's status, and
// each browser with the host it finds.
import { invoke } from "../../bridge";
import type { BrowserHost } from "../../commands";
import { useMounted, useLoaded, type SettingsActions } from "./useSettingsActions";

export interface ExtensionState {
  hostInstalled: boolean;
  /** The connection's status word, as the core reports it. */
  status: string;
  /** Every supported browser, as the core lists them. */
  browsers: BrowserHost[];
  toggleHost(): void;
}

export function useExtension({ act }: SettingsActions): ExtensionState {
  const [hostInstalled, setHostInstalled] = useLoaded("is_native_host_installed", false);
  const [extension, setExtension] = useLoaded("get_extension_status", null);
  const mounted = useMounted();

  const toggleHost = async () => {
    const installing = !hostInstalled;
    const run = () => invoke(installing ? "install_native_host" : "uninstall_native_host", {});
    if (await act(run)) setHostInstalled(installing);
    // Each browser's host changed with it (or, after a failure, some of them).
    const fresh = await invoke("get_extension_status", {}).catch(() => null);
    if (fresh && mounted.current) setExtension(fresh);
  };

  return {
    hostInstalled,
    status: extension?.connection ?? "disconnected",
    browsers: extension?.browsers ?? [],
    toggleHost: () => void toggleHost(),
  };
}
