// The core's named commands: each one's arguments and its result as the page sees them.
import type { EntryTag } from "./components/tags";

/** The most recent capture event of the desktop process. */
export interface LastEvent {
  timestamp: string;
  /** A change in a watched folder, a capture from this window, or the tag of a new entry that
   * another program wrote (a commit, a failed shell command, the browser extension). */
  kind: "file-change" | "manual" | EntryTag;
  detail: string;
  project: string;
}

/** A watched folder and its project name. */
export interface WatchedProject {
  name: string;
  path: string;
}

/** One entry of a session, as stored. */
export interface SessionEntry {
  id: string;
  /** The header's timestamp as written (RFC 3339, local time). */
  timestamp: string;
  tag: string;
  title: string;
  summary: string;
  /** Absolute path of the screenshot; absent when the entry has none. */
  screenshotPath?: string;
  /** Absolute path of the entry file; also the entry's identity in the page. */
  markdownPath: string;
}

/** What is done about secrets, and how many were replaced today. */
export interface Privacy {
  redaction: boolean;
  /** The user's own regular expressions, one a secret. */
  patterns: string[];
  /** Texts never replaced. */
  allowed: string[];
  /** Today's replacements by kind. */
  today: Record<string, number>;
}

/** A pass over the whole log: the secrets found, by file and line, and the files rewritten. */
export interface LogRedaction {
  found: { file: string; line: number; kind: string }[];
  filesChanged: number;
}

/** One session of a project's day. */
export interface SessionMeta {
  date: string;
  sessionId: string;
  entryCount: number;
}

/** One search result. */
export interface SearchHit {
  date: string;
  sessionId: string;
  entry: SessionEntry;
}

/** One card of a project's task board. */
export interface TaskCard {
  id: string;
  title: string;
  description: string;
  tag: string;
  column: string;
  /** "manual", "cli" or "ai". */
  source: string;
  createdAt: string;
  updatedAt: string;
}

/** One supported browser and where it finds the native host. */
export interface BrowserHost {
  /** "firefox", "chrome", "chromium", "brave", "edge" or "vivaldi". */
  id: string;
  name: string;
  /** The host manifest's form: Chrome's family or Firefox. */
  form: "chrome" | "firefox";
  /** The browser has run on this machine. */
  found: boolean;
  /** "Snap" or "Flatpak" when such a copy of the browser has run here, else "". */
  sandbox: string;
  /** The per-user manifest, the package's system-wide one, or none. */
  host: "user" | "system" | "none";
  /** The manifest the browser reads ("" for none). */
  manifest: string;
}

/** Whether the browser extension has talked to the native host lately, and each browser. */
export interface ExtensionStatus {
  connection: "connected" | "disconnected";
  browsers: BrowserHost[];
}

/** The model server settings. */
export interface AiConfig {
  endpoint: string;
  model: string;
  visionEndpoint: string;
  visionModel: string;
}

/** A model server that answered on this machine, with the models it lists. */
export interface FoundServer {
  kind: string;
  endpoint: string;
  models: string[];
}

/** How one real drafting request went ("Test" in the settings). */
export interface ModelCheck {
  verdict: "works" | "not-json" | "model-not-found" | "unreachable" | "timed-out" | "failed";
  message: string;
  detail: string;
  milliseconds: number;
  model: string;
  /** No model was set: the server's first listed model was used. */
  modelFromList: boolean;
}

export type WatchState = "watching" | "idle";

/** What the first run offers to switch on, from the user's login shell and home folder. */
export interface CaptureDefaults {
  /** The login shell's path; null when neither $SHELL nor the password entry names one. */
  loginShell: string | null;
  /** The login shell when Quietpad has a hook for it. */
  hookShell: ShellName | null;
  /** The first coding agent whose data folder exists; null when none has one. */
  agentSource: string | null;
  /** Every coding agent whose data folder exists, in the order the settings list them. */
  agents: { id: string; name: string }[];
}

/** A coding agent whose typed prompts can be logged, as "list_agents" answers. */
export interface AgentListing {
  id: string;
  name: string;
  /** Its data folder exists in this home. */
  found: boolean;
  enabled: boolean;
  /** When its last prompt was logged (ms since the epoch); null before the first. */
  lastPrompt: number | null;
}

/** A shell Quietpad has a failing-command hook for. */
export type ShellName = "bash" | "zsh" | "fish";

/** One shell's hook as the settings list it. */
export interface ShellHook {
  shell: ShellName;
  /** The user's login shell. */
  login: boolean;
  /** Installed, with a start-up file or configuration folder. */
  setUp: boolean;
  /** The hook is in place. */
  installed: boolean;
  /** Where the hook lives, as the user knows it ("~/.bashrc"). */
  startupFile: string;
}

type None = Record<string, never>;
type Cmd<A, R> = { args: A; result: R };

/** One project's part of a report (see the core's report JSON). */
export interface ProjectReport {
  name: string;
  entries: number;
  activeMinutes: number;
  /** Minutes per "YYYY-MM-DD"; days without active time are left out. */
  activeByDay: Record<string, number>;
  commits: { hash: string; subject: string; date: string }[];
  failedCommands: { command: string; count: number; exitStatus: string }[];
  browserErrors: ReportLine[];
  notes: ReportLine[];
  prompts: ReportLine[];
  untimed: string[];
}

export interface ReportLine {
  date: string;
  time: string;
  text: string;
  page?: string;
}

/** A report over a range of days and a set of projects. */
export interface Report {
  range: { name: string; from: string; to: string };
  method: string;
  gapMinutes: number;
  leadInMinutes: number;
  projects: ProjectReport[];
  /** The document: the narrative (when drafted) above the plain report. */
  markdown: string;
  narrative: string | null;
  narrativeError: string | null;
  timesheet: string;
  csv: string;
}

export interface ReportSettings {
  gapMinutes: number;
  leadInMinutes: number;
}

/** Every command the page may call, with the shell's own facilities at the end. */
export interface Commands {
  start_watching: Cmd<None, null>;
  stop_watching: Cmd<None, null>;
  get_watch_state: Cmd<None, WatchState>;
  get_last_event: Cmd<None, LastEvent | null>;
  add_watched_folder: Cmd<{ path: string }, null>;
  remove_watched_folder: Cmd<{ path: string }, null>;
  get_watched_folders: Cmd<None, WatchedProject[]>;
  list_session_dates: Cmd<{ project: string }, string[]>;
  list_sessions: Cmd<{ project: string; date: string }, SessionMeta[]>;
  read_session: Cmd<{ project: string; date: string; sessionId: string }, SessionEntry[]>;
  search_entries: Cmd<{ project: string; query: string }, SearchHit[]>;
  update_entry: Cmd<
    {
      project: string;
      date: string;
      sessionId: string;
      entryId: string;
      tag: string;
      title: string;
      summary: string;
    },
    null
  >;
  delete_entry: Cmd<{ project: string; date: string; sessionId: string; entryId: string }, null>;
  delete_session: Cmd<{ project: string; date: string; sessionId: string }, null>;
  cleanup_empty: Cmd<{ project: string }, number>;
  delete_date: Cmd<{ project: string; date: string }, null>;
  manual_capture: Cmd<{ project: string; note?: string | null }, SessionEntry>;
  poll_agent_prompts: Cmd<{ project: string }, number>;
  ai_compile: Cmd<
    { entries: string[]; tags?: string[]; range?: "session" | "day" | "week" },
    string
  >;
  find_model_servers: Cmd<None, FoundServer[]>;
  check_model: Cmd<{ endpoint: string; model: string }, ModelCheck>;
  export_document: Cmd<{ filename: string; content: string }, string>;
  list_tasks: Cmd<{ project: string }, TaskCard[]>;
  list_all_tasks: Cmd<None, [string, TaskCard][]>;
  create_task: Cmd<
    { project: string; title: string; description: string; tag: string; column: string },
    TaskCard
  >;
  move_task: Cmd<{ project: string; id: string; column: string }, null>;
  update_task: Cmd<
    { project: string; id: string; title: string; description: string; tag: string },
    null
  >;
  delete_task: Cmd<{ project: string; id: string }, null>;
  sync_board_with_ai: Cmd<{ project: string }, number>;
  is_git_hook_enabled: Cmd<None, boolean>;
  set_git_hook_enabled: Cmd<{ enabled: boolean }, null>;
  /** Without a shell: the login shell's hook. */
  is_shell_hook_installed: Cmd<{ shell?: ShellName }, boolean>;
  /** Without a shell: the login shell and every other shell set up. */
  install_shell_hook: Cmd<{ shell?: ShellName }, null>;
  /** Without a shell: every shell. */
  uninstall_shell_hook: Cmd<{ shell?: ShellName }, null>;
  list_shell_hooks: Cmd<None, ShellHook[]>;
  get_extension_status: Cmd<None, ExtensionStatus>;
  get_extension_folder: Cmd<None, string>;
  get_extension_package: Cmd<None, string>;
  get_capture_defaults: Cmd<None, CaptureDefaults>;
  get_executable_path: Cmd<None, string>;
  is_native_host_installed: Cmd<None, boolean>;
  install_native_host: Cmd<None, null>;
  uninstall_native_host: Cmd<None, null>;
  get_agent_capture_source: Cmd<None, string>;
  set_agent_capture_source: Cmd<{ source: string }, null>;
  list_agents: Cmd<None, AgentListing[]>;
  set_agent_enabled: Cmd<{ agent: string; enabled: boolean }, null>;
  get_ai_config: Cmd<None, AiConfig>;
  set_ai_config: Cmd<AiConfig, null>;
  get_data_root: Cmd<None, string>;
  set_data_root: Cmd<{ path: string }, null>;
  get_output_folder: Cmd<None, string | null>;
  set_output_folder: Cmd<{ path: string }, null>;
  get_run_in_background: Cmd<None, boolean>;
  set_run_in_background: Cmd<{ enabled: boolean }, null>;
  /** Whether the home view offers "Log now"; true when unset. */
  get_manual_trigger: Cmd<None, boolean>;
  set_manual_trigger: Cmd<{ enabled: boolean }, null>;
  get_privacy: Cmd<None, Privacy>;
  set_privacy: Cmd<{ redaction: boolean; patterns: string[]; allowed: string[] }, Privacy>;
  /** The pattern's fault, or null when it compiles. */
  check_redaction_pattern: Cmd<{ pattern: string }, string | null>;
  redact_log: Cmd<{ dryRun: boolean }, LogRedaction>;
  get_report: Cmd<{ range: string; projects: string[]; narrative: boolean }, Report>;
  get_report_settings: Cmd<None, ReportSettings>;
  set_report_settings: Cmd<ReportSettings, ReportSettings>;

  // The window's facilities.
  shell_pick_folder: Cmd<{ title: string }, string | null>;
  shell_is_login_item_enabled: Cmd<None, boolean>;
  shell_set_login_item: Cmd<{ enabled: boolean }, null>;
  shell_get_version: Cmd<None, string>;
}

/** The application events and their payloads. */
export interface Events {
  "qtpd://capture": LastEvent;
}
