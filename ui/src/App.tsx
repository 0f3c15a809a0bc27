import { useCallback, useEffect, useState } from "preact/hooks";
import "./app/shell.css";
import { Sidebar } from "./app/Sidebar";
import {
  kHomeView,
  navKeyOf,
  storeNavCollapsed,
  storedNavCollapsed,
  type NavKey,
  type ShellView,
} from "./app/shell_state";
import { publishRoute, startRoute } from "./app/route";
import { useFolders } from "./app/useFolders";
import { invoke } from "./bridge";
import { applyTheme, storedTheme, type Theme } from "./lib/theme";
import { BoardView } from "./views/board/BoardView";
import { HomeView } from "./views/home/HomeView";
import { Onboarding } from "./views/onboarding/Onboarding";
import { CompileView } from "./views/compile/CompileView";
import { CurateView } from "./views/curate/CurateView";
import { ReportsView } from "./views/reports/ReportsView";
import { ReviewView } from "./views/review/ReviewView";
import { SettingsView } from "./views/settings/SettingsView";
import type { SessionView } from "./views/types";

function readCollapsed(): boolean {
  try {
    return storedNavCollapsed(localStorage);
  } catch {
    return false;
  }
}

function readTheme(): Theme {
  try {
    return storedTheme(localStorage);
  } catch {
    return "light";
  }
}

/**
 * The page: a blank ink page until the folder list is known, onboarding while no folder is
 * watched, otherwise the sidebar and the current view.
 */
export function App() {
  const [start] = useState(startRoute);
  const { folders, error, selected, setSelected, reload } = useFolders(start.selected);
  const [view, setView] = useState<ShellView>(start.view);
  const [collapsed, setCollapsed] = useState(readCollapsed);
  const [theme, setTheme] = useState<Theme>(readTheme);
  // What a curation did, said once by the archive it returns to.
  const [archiveNotice, setArchiveNotice] = useState<string | null>(null);

  const hasFolders = folders !== null && folders.length > 0;
  // Onboarding ends on the home view, whichever view removed the last folder.
  useEffect(() => {
    if (folders !== null && folders.length === 0) setView(kHomeView);
  }, [folders]);

  // For the page loaded again after the window let it go while hidden.
  useEffect(() => publishRoute({ view, selected }), [view, selected]);

  const toggleCollapsed = useCallback(() => {
    setCollapsed((was) => {
      const now = !was;
      try {
        storeNavCollapsed(localStorage, now);
      } catch {
        // No storage: the choice holds for this run.
      }
      return now;
    });
  }, []);

  const changeTheme = useCallback((next: Theme) => {
    applyTheme(next);
    setTheme(next);
  }, []);

  const navigate = useCallback((key: NavKey) => {
    setArchiveNotice(null);
    setView({ kind: key });
  }, []);
  const openSession = useCallback((session: SessionView) => {
    setArchiveNotice(null);
    setView(session);
  }, []);
  const backToArchive = useCallback((notice?: string) => {
    setArchiveNotice(notice ?? null);
    setView({ kind: "archive" });
  }, []);
  const manage = useCallback(() => setView({ kind: "settings" }), []);
  // Onboarding ends watching the new project, as every later start of the app does: captures
  // already run, and the home view should not greet the user with a switch that is off. A start
  // that fails leaves the switch off, where "Start watching" shows why.
  const finishOnboarding = useCallback(() => {
    void invoke("start_watching", {})
      .catch(() => undefined)
      .then(reload);
  }, [reload]);

  if (folders === null) {
    return error === null ? (
      <div class="page-blank" />
    ) : (
      <LoadFailure error={error} onRetry={reload} />
    );
  }
  if (!hasFolders) return <Onboarding onFinish={finishOnboarding} />;

  let content;
  switch (view.kind) {
    case "home":
      content = (
        <HomeView folders={folders} selected={selected} onSelect={setSelected} onManage={manage} />
      );
      break;
    case "archive":
      content = (
        <ReviewView
          folders={folders}
          initialProject={selected}
          onOpenSession={openSession}
          notice={archiveNotice}
        />
      );
      break;
    case "tasks":
      content = <BoardView folders={folders} project={selected} />;
      break;
    case "reports":
      content = <ReportsView folders={folders} />;
      break;
    case "settings":
      content = (
        <SettingsView
          folders={folders}
          onFoldersChanged={reload}
          theme={theme}
          onThemeChange={changeTheme}
        />
      );
      break;
    case "curate":
    case "compile": {
      const SessionView = view.kind === "curate" ? CurateView : CompileView;
      content = (
        <SessionView
          key={`${view.kind}/${view.project}/${view.date}/${view.sessionId}`}
          project={view.project}
          date={view.date}
          sessionId={view.sessionId}
          onBack={backToArchive}
        />
      );
      break;
    }
  }

  return (
    <div class="shell">
      <Sidebar
        current={navKeyOf(view)}
        collapsed={collapsed}
        onNavigate={navigate}
        onToggle={toggleCollapsed}
      />
      <main class="shell__view" id="view" data-view={view.kind}>
        {content}
      </main>
    </div>
  );
}

interface LoadFailureProps {
  error: string;
  onRetry(): void;
}

/** The rare case of a folder list that cannot be read: say why and offer to try again. */
function LoadFailure({ error, onRetry }: LoadFailureProps) {
  return (
    <main class="load-failure">
      <h1 class="load-failure__title">Quietpad could not read its watched folders.</h1>
      <p class="error-line" role="status">
        {error}
      </p>
      <button type="button" class="btn btn-primary" onClick={onRetry}>
        Try again
      </button>
    </main>
  );
}
