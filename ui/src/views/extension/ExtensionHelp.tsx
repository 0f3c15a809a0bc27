// How to install the browser extension, in each browser's own words: Chrome's family loads the
// folder that ships with the app, Firefox the same extension packed as an add-on (.xpi). Then the
// native messaging host. Shown in onboarding and in the settings.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { BrowserHost, Commands } from "../../commands";
import { sandboxNotes } from "./browsers";
import "./extension-help.css";

type Found =
  { kind: "loading" } | { kind: "found"; path: string } | { kind: "error"; text: string };

/** The answer of a query that names a path, as it arrives. */
function usePath(name: "get_extension_folder" | "get_extension_package"): Found {
  const [found, setFound] = useState<Found>({ kind: "loading" });
  useEffect(() => {
    let live = true;
    invoke(name, {} as Commands[typeof name]["args"]).then(
      (path) => {
        if (live) setFound({ kind: "found", path });
      },
      (text: string) => {
        if (live) setFound({ kind: "error", text });
      },
    );
    return () => {
      live = false;
    };
  }, [name]);
  return found;
}

function Path({ found, mark }: { found: Found; mark: string }) {
  if (found.kind === "loading") return <span class="extension-help__path">…</span>;
  if (found.kind === "error")
    return (
      <span class="mono extension-help__error" role="status">
        {found.text}
      </span>
    );
  return (
    <code class="mono extension-help__path" {...{ [mark]: "" }}>
      {found.path}
    </code>
  );
}

/** The install steps, with the absolute paths of the extension folder and the Firefox add-on. */
export function ExtensionHelp() {
  const folder = usePath("get_extension_folder");
  const addon = usePath("get_extension_package");
  const [browsers, setBrowsers] = useState<BrowserHost[]>([]);
  useEffect(() => {
    let live = true;
    invoke("get_extension_status", {}).then(
      (status) => {
        if (live) setBrowsers(status.browsers);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <div class="extension-help">
      <h3 class="extension-help__title">Install the extension</h3>

      <h4 class="extension-help__browser" data-help="chrome">
        Chrome, Chromium, Brave, Edge and Vivaldi
      </h4>
      <ol class="extension-help__steps">
        <li>
          Open the browser's extensions page: <code class="mono">chrome://extensions</code> (Brave{" "}
          <code class="mono">brave://extensions</code>, Edge{" "}
          <code class="mono">edge://extensions</code>, Vivaldi{" "}
          <code class="mono">vivaldi://extensions</code>).
        </li>
        <li>Turn on Developer mode.</li>
        <li>
          Click Load unpacked and choose the folder that ships with Quietpad:
          <Path found={folder} mark="data-extension-folder" />
        </li>
      </ol>

      <h4 class="extension-help__browser" data-help="firefox">
        Firefox ESR, Developer Edition and Nightly
      </h4>
      <ol class="extension-help__steps">
        <li>
          Open <code class="mono">about:config</code> and set{" "}
          <code class="mono">xpinstall.signatures.required</code> to <code class="mono">false</code>
          : these editions then take an add-on that Mozilla has not signed.
        </li>
        <li>
          Open <code class="mono">about:addons</code>, click the gear, then Install Add-on From
          File, and choose the Quietpad add-on:
          <Path found={addon} mark="data-extension-package" />
        </li>
        <li>
          When Firefox asks, allow the add-on, with access to <code class="mono">localhost</code>{" "}
          and <code class="mono">127.0.0.1</code>. If the Quietpad button in the toolbar says it
          cannot see your pages, allow it there.
        </li>
      </ol>

      <h4 class="extension-help__browser" data-help="firefox-temporary">
        Any Firefox, until it restarts
      </h4>
      <ol class="extension-help__steps">
        <li>
          Open <code class="mono">about:debugging#/runtime/this-firefox</code>, click Load Temporary
          Add-on and choose the add-on above, or the <code class="mono">manifest.json</code> in the
          folder above. Firefox removes it when it closes.
        </li>
      </ol>
      <p class="extension-help__note" data-help="firefox-release">
        Firefox (the release and Beta editions, Ubuntu's and Mozilla's own downloads) keeps only
        add-ons that Mozilla has signed, and this build of Quietpad cannot make a signed one: there,
        use the temporary add-on, or Firefox ESR (Debian's <code class="mono">firefox-esr</code>).
      </p>

      <p class="extension-help__note">
        Then Install the native messaging host in Settings → Browser extension. Installed from its
        Debian package, Quietpad has registered it for every browser already.
      </p>
      <p class="extension-help__note">
        Click the Quietpad button in the browser's toolbar once on your app's tab: that lets it take
        a screenshot with each error while the tab stays on that site. Errors are logged either way.
      </p>
      {sandboxNotes(browsers).map((note) => (
        <p class="extension-help__note extension-help__sandbox" role="note" key={note}>
          {note}
        </p>
      ))}
    </div>
  );
}
