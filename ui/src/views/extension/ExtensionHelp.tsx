// How to install the browser extension: load the folder that ships with the app as an unpacked
// extension, then register the native messaging host. Shown in onboarding and in the settings.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import "./extension-help.css";

type Folder =
  { kind: "loading" } | { kind: "found"; path: string } | { kind: "error"; text: string };

/** The install steps, with the absolute path of the extension folder to choose. */
export function ExtensionHelp() {
  const [folder, setFolder] = useState<Folder>({ kind: "loading" });

  useEffect(() => {
    let live = true;
    invoke("get_extension_folder", {}).then(
      (path) => {
        if (live) setFolder({ kind: "found", path });
      },
      (text: string) => {
        if (live) setFolder({ kind: "error", text });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <div class="extension-help">
      <h3 class="extension-help__title">Install the extension</h3>
      <ol class="extension-help__steps">
        <li>
          Open <code class="mono">chrome://extensions</code> in Chrome or Chromium.
        </li>
        <li>Turn on Developer mode, at the top right.</li>
        <li>
          Click Load unpacked and choose the folder that ships with Quietpad:
          {folder.kind === "found" && (
            <code class="mono extension-help__path" data-extension-folder>
              {folder.path}
            </code>
          )}
          {folder.kind === "loading" && <span class="extension-help__path">…</span>}
          {folder.kind === "error" && (
            <span class="mono extension-help__error" role="status">
              {folder.text}
            </span>
          )}
        </li>
        <li>Back here, Install the native messaging host in Settings → Browser extension.</li>
      </ol>
      <p class="extension-help__note">
        Then click the Quietpad button in the browser's toolbar once on your app's tab: that lets it
        take a screenshot with each error while the tab stays on that site. Errors are logged either
        way.
      </p>
    </div>
  );
}
