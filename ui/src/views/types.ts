// What the shell hands to its views.
import type { WatchedProject } from "../commands";
import type { Theme } from "../lib/theme";

/** The sub-views of the review view, entered for one session of one day. */
export interface SessionView {
  kind: "curate" | "compile";
  project: string;
  date: string;
  sessionId: string;
}

export interface HomeViewProps {
  folders: WatchedProject[];
  selected: string;
  onSelect(project: string): void;
  /** Opens the settings view ("Manage projects"). */
  onManage(): void;
}

export interface OnboardingProps {
  /** Reloads the folder list; the shell replaces onboarding once there is a folder. */
  onFinish(): void;
}

export interface ReviewViewProps {
  folders: WatchedProject[];
  /** The shell's selected project: the initial scope. */
  initialProject: string;
  onOpenSession(view: SessionView): void;
  /** What a sub-view just did, said once on coming back (e.g. the entries a curation
   * discarded); null when there is nothing to say. */
  notice?: string | null;
}

export interface SessionViewProps {
  project: string;
  date: string;
  sessionId: string;
  /** Back to the review view, with what the sub-view did when it says something there. */
  onBack(notice?: string): void;
}

export interface BoardViewProps {
  folders: WatchedProject[];
  /** The shell's selected project. */
  project: string;
}

export interface ReportsViewProps {
  folders: WatchedProject[];
}

export interface SettingsViewProps {
  folders: WatchedProject[];
  /** Has the shell reload the folder list. */
  onFoldersChanged(): void;
  theme: Theme;
  onThemeChange(theme: Theme): void;
}
