// The settings view: one column of sections. Each control calls one command or window facility
// and shows its outcome; a failure shows in the one error line at the bottom and leaves the value.
import { useEffect, useReducer, useRef, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { AiConfig, Commands } from "../../commands";
import { copyText } from "../../lib/clipboard";
import { otherTheme } from "../../lib/theme";
import type { SettingsViewProps } from "../types";
import { AgentsSection } from "./AgentsSection";
import { AiSection } from "./AiSection";
import { ExtensionSection } from "./ExtensionSection";
import { PrivacySection } from "./PrivacySection";
import { ProjectsSection } from "./ProjectsSection";
import { Row, Section, Switch } from "./Section";
import { agentSourceOptions, outputFolderRow, themeRow, trimAiConfig } from "./settings";
import "./settings.css";

const kNoAi: AiConfig = { endpoint: "", model: "", visionEndpoint: "", visionModel: "" };
const kSavedMs = 1500;

export function SettingsView({
  folders,
  onFoldersChanged,
  theme,
  onThemeChange,
}: SettingsViewProps) {
  const [gitHook, setGitHook] = useState(false);
  const [shellHook, setShellHook] = useState(false);
  const [agentSource, setAgentSource] = useState("none");
  const [runInBackground, setRunInBackground] = useState(true);
  const [dataRoot, setDataRoot] = useState<string | null>(null);
  const [loginItem, setLoginItem] = useState(false);
  const [extensionStatus, setExtensionStatus] = useState("disconnected");
  const [hostInstalled, setHostInstalled] = useState(false);
  const [version, setVersion] = useState("");
  const [ai, setAi] = useState<AiConfig>(kNoAi);
  const [outputFolder, setOutputFolder] = useState<string | null>(null);
  const [manual, setManual] = useState(true);
  const [saved, setSaved] = useState(false);
  const [executable, setExecutable] = useState<string | null>(null);
  // The snippet copied a moment ago, by name.
  const [copied, setCopied] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Paths removed here, hidden until the shell's reloaded list arrives.
  const [removed, setRemoved] = useState<readonly string[]>([]);
  // Re-renders controls whose own state the browser changed ahead of a failed command.
  const [, refresh] = useReducer((n: number) => n + 1, 0);

  const mounted = useRef(true);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      mounted.current = false;
      if (savedTimer.current !== null) clearTimeout(savedTimer.current);
      if (copiedTimer.current !== null) clearTimeout(copiedTimer.current);
    },
    [],
  );

  useEffect(() => {
    // Each value keeps its placeholder when its query fails.
    const load = <K extends keyof Commands>(
      name: K,
      set: (value: Commands[K]["result"]) => void,
    ) => {
      invoke(name, {} as Commands[K]["args"]).then(
        (value) => mounted.current && set(value),
        () => {},
      );
    };
    load("is_git_hook_enabled", setGitHook);
    load("is_shell_hook_installed", setShellHook);
    load("get_agent_capture_source", setAgentSource);
    load("get_run_in_background", setRunInBackground);
    load("get_data_root", setDataRoot);
    load("shell_is_login_item_enabled", setLoginItem);
    load("get_extension_status", setExtensionStatus);
    load("is_native_host_installed", setHostInstalled);
    load("shell_get_version", setVersion);
    load("get_ai_config", setAi);
    load("get_output_folder", setOutputFolder);
    load("get_executable_path", setExecutable);
  }, []);

  useEffect(() => setRemoved([]), [folders]);

  /** Clears the error, runs one action, and answers whether it succeeded. */
  const act = async (run: () => Promise<unknown>): Promise<boolean> => {
    setError(null);
    try {
      await run();
      return true;
    } catch (e) {
      if (mounted.current) {
        setError(String(e));
        refresh(undefined);
      }
      return false;
    }
  };

  /** Opens the folder picker; answers the chosen folder, or null when it was closed. */
  const pick = async (title: string): Promise<string | null> => {
    let folder: string | null = null;
    await act(async () => {
      folder = await invoke("shell_pick_folder", { title });
    });
    return folder;
  };

  const addProject = async () => {
    const path = await pick("Choose a project folder to watch");
    if (path === null) return;
    if (await act(() => invoke("add_watched_folder", { path }))) onFoldersChanged();
  };

  const removeProject = async (path: string) => {
    if (await act(() => invoke("remove_watched_folder", { path }))) {
      setRemoved((r) => [...r, path]);
      onFoldersChanged();
    }
  };

  const changeDataRoot = async () => {
    const path = await pick("Choose where Quietpad stores captured entries and screenshots");
    if (path === null) return;
    if (await act(() => invoke("set_data_root", { path }))) setDataRoot(path);
  };

  const changeOutputFolder = async () => {
    const path = await pick("Choose where Quietpad exports documents");
    if (path === null) return;
    if (await act(() => invoke("set_output_folder", { path }))) setOutputFolder(path);
  };

  const setGit = async (enabled: boolean) => {
    if (await act(() => invoke("set_git_hook_enabled", { enabled }))) setGitHook(enabled);
  };

  const setShell = async (enabled: boolean) => {
    const run = () => invoke(enabled ? "install_shell_hook" : "uninstall_shell_hook", {});
    if (await act(run)) setShellHook(enabled);
  };

  const chooseAgent = async (source: string) => {
    if (await act(() => invoke("set_agent_capture_source", { source }))) setAgentSource(source);
  };

  const toggleHost = async () => {
    const installing = !hostInstalled;
    const run = () => invoke(installing ? "install_native_host" : "uninstall_native_host", {});
    if (await act(run)) setHostInstalled(installing);
  };

  const saveAi = async () => {
    const config = trimAiConfig(ai);
    if (!(await act(() => invoke("set_ai_config", config)))) return;
    setAi(config);
    setSaved(true);
    if (savedTimer.current !== null) clearTimeout(savedTimer.current);
    savedTimer.current = setTimeout(() => mounted.current && setSaved(false), kSavedMs);
  };

  const copy = async (name: string, text: string) => {
    setError(null);
    if (!(await copyText(text))) {
      if (mounted.current) setError("Could not copy to the clipboard");
      return;
    }
    if (!mounted.current) return;
    setCopied(name);
    if (copiedTimer.current !== null) clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => mounted.current && setCopied(null), kSavedMs);
  };

  const setLogin = async (enabled: boolean) => {
    if (await act(() => invoke("shell_set_login_item", { enabled }))) setLoginItem(enabled);
  };

  const setBackground = async (enabled: boolean) => {
    if (await act(() => invoke("set_run_in_background", { enabled }))) setRunInBackground(enabled);
  };

  const output = outputFolderRow(outputFolder);
  const themeTexts = themeRow(theme);
  const shown = folders.filter((f) => !removed.includes(f.path));

  return (
    <div class="settings-view">
      <h1 class="settings-title">Settings</h1>

      <ProjectsSection
        folders={shown}
        onAdd={() => void addProject()}
        onRemove={(path) => void removeProject(path)}
      />

      <Section title="Capture data folder">
        <div class="panel settings-panel settings-folder" data-row="data-root">
          <span class={`settings-path${dataRoot === null ? " settings-path--unset" : ""}`}>
            {dataRoot ?? "Loading…"}
          </span>
          <button type="button" class="btn btn-quiet btn-sm" onClick={() => void changeDataRoot()}>
            Change
          </button>
        </div>
        <p class="settings-note">
          Every entry, note, and screenshot Quietpad captures — for every project — lives here as
          plain files, organized project / date / session. Nothing here ever leaves this folder;
          changing it moves your existing history to the new location.
        </p>
      </Section>

      <Section title="Output folder">
        <div class="panel settings-panel settings-folder" data-row="output-folder">
          <span class={`settings-path${outputFolder === null ? " settings-path--unset" : ""}`}>
            {output.text}
          </span>
          <button
            type="button"
            class="btn btn-quiet btn-sm"
            onClick={() => void changeOutputFolder()}
          >
            {output.button}
          </button>
        </div>
        <p class="settings-note">
          The only place Quietpad writes files you asked for — exporting a compiled document is the
          one thing it can save outside its own app data.
        </p>
      </Section>

      <Section title="Triggers">
        <div class="panel settings-panel">
          <Row
            name="manual-trigger"
            title="Manual trigger"
            description={'"Log this now" from the home view'}
          >
            <Switch on={manual} label="Manual trigger" onToggle={setManual} />
          </Row>
          <Row
            name="git-trigger"
            title="Git commit trigger"
            description="Capture automatically on every commit in this project"
          >
            <Switch on={gitHook} label="Git commit trigger" onToggle={(on) => void setGit(on)} />
          </Row>
          <Row
            name="shell-trigger"
            title="Shell error trigger"
            description="Capture automatically when a terminal command fails — works no matter who runs the command, you or an AI tool"
          >
            <Switch
              on={shellHook}
              label="Shell error trigger"
              onToggle={(on) => void setShell(on)}
            />
          </Row>
          <Row
            name="agent-trigger"
            title="Terminal AI-tool trigger (experimental)"
            description="Reads your chosen tool's own local session log for this project and logs your typed prompts as notes — reverse-engineered from an undocumented format, so it can break silently if that tool changes it. Pick the one you actually use."
          >
            <select
              class="settings-select"
              aria-label="Terminal AI-tool trigger"
              value={agentSource}
              onChange={(e) => void chooseAgent((e.currentTarget as HTMLSelectElement).value)}
            >
              {agentSourceOptions(agentSource).map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </Row>
        </div>
      </Section>

      <ExtensionSection
        hostInstalled={hostInstalled}
        status={extensionStatus}
        onToggleHost={() => void toggleHost()}
      />

      <AgentsSection
        executable={executable}
        copied={copied}
        onCopy={(name, text) => void copy(name, text)}
      />

      <AiSection config={ai} onChange={setAi} onSave={() => void saveAi()} saved={saved} />

      <PrivacySection />

      <Section title="General">
        <div class="panel settings-panel">
          <Row name="theme" title="Theme" description={themeTexts.description}>
            <button
              type="button"
              class="btn btn-quiet btn-sm"
              onClick={() => onThemeChange(otherTheme(theme))}
            >
              {themeTexts.button}
            </button>
          </Row>
          <Row name="launch-at-login" title="Launch at login">
            <Switch on={loginItem} label="Launch at login" onToggle={(on) => void setLogin(on)} />
          </Row>
          <Row
            name="run-in-background"
            title="Run in background"
            description="Closing the window keeps Quietpad watching in the tray instead of quitting — use the tray menu's Quit to actually exit"
          >
            <Switch
              on={runInBackground}
              label="Run in background"
              onToggle={(on) => void setBackground(on)}
            />
          </Row>
          <Row name="version" title="Version">
            <span class="settings-version">{version}</span>
          </Row>
        </div>
      </Section>

      <p class="visually-hidden" role="status" id="settings-status">
        {copied !== null ? "Copied" : saved ? "Saved" : ""}
      </p>
      <div role="status">{error !== null && <p class="error-line settings-error">{error}</p>}</div>
    </div>
  );
}
