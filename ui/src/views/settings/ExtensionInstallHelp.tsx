// How to install the browser extension. Its text arrives with the extension's own build; until
// then this shows nothing, and the "Browser extension" section renders it under its rows.
export function ExtensionInstallHelp() {
  return null;
}
