// The browser connection: whether the native host is registered, and the connection's status.
import { invoke } from "../../bridge";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

export interface ExtensionState {
  hostInstalled: boolean;
  /** The connection's status word, as the core reports it. */
  status: string;
  toggleHost(): void;
}

export function useExtension({ act }: SettingsActions): ExtensionState {
  const [hostInstalled, setHostInstalled] = useLoaded("is_native_host_installed", false);
  const [status] = useLoaded("get_extension_status", "disconnected");

  const toggleHost = async () => {
    const installing = !hostInstalled;
    const run = () => invoke(installing ? "install_native_host" : "uninstall_native_host", {});
    if (await act(run)) setHostInstalled(installing);
  };

  return { hostInstalled, status, toggleHost: () => void toggleHost() };
}
