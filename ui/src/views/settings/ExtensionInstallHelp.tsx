import { ExtensionHelp } from "../extension/ExtensionHelp";

// How to install the browser extension, under the "Browser extension" section's rows.
export function ExtensionInstallHelp() {
  return <ExtensionHelp />;
}
