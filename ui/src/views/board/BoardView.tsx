// The task board: three columns of cards for the selected project or for every project. It keeps
// no data of its own; each change is one command followed by a reload.
import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { Sparkles } from "lucide-preact";
import { invoke } from "../../bridge";
import { useLatest } from "../../lib/useLatest";
import type { TaskCard } from "../../commands";
import type { BoardViewProps } from "../types";
import {
  type BoardMode,
  type ColumnKey,
  dropMove,
  groupByColumn,
  kColumns,
  newCardTitle,
  projectOf,
  splitPairs,
} from "./board";
import { BoardColumn } from "./BoardColumn";
import { syncBoard } from "./board_sync";
import type { EditForm } from "./CardEditor";
import "./board.css";

const kNoTexts: Record<ColumnKey, string> = { todo: "", doing: "", done: "" };

export function BoardView({ project }: BoardViewProps) {
  const [mode, setMode] = useState<BoardMode>("project");
  const [cards, setCards] = useState<TaskCard[]>([]);
  const [owners, setOwners] = useState<ReadonlyMap<string, string>>(new Map());
  const [texts, setTexts] = useState<Record<ColumnKey, string>>(kNoTexts);
  const [editing, setEditing] = useState<EditForm | null>(null);
  const [syncing, setSyncing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);

  // Only the newest load may show its result; an older one can answer after it.
  const loads = useLatest();
  const load = useCallback(() => {
    const cardsAndOwners =
      mode === "all"
        ? invoke("list_all_tasks", {}).then(splitPairs)
        : (project === "" ? Promise.resolve([]) : invoke("list_tasks", { project })).then(
            (list) => ({ cards: list, owners: new Map<string, string>() }),
          );
    return loads.run(
      cardsAndOwners,
      (loaded) => {
        setCards(loaded.cards);
        setOwners(loaded.owners);
      },
      setError,
    );
  }, [loads, mode, project]);

  useEffect(() => {
    setEditing(null);
    void load();
  }, [load]);

  const ownerOf = (id: string) => projectOf(mode, id, owners, project);

  /** Runs one change; reloads after success; shows a failure and answers whether it worked. */
  const change = async (run: () => Promise<unknown>): Promise<boolean> => {
    setError(null);
    try {
      await run();
    } catch (e) {
      if (mounted.current) setError(String(e));
      return false;
    }
    await load();
    return true;
  };

  // A second Enter while a card is being added to the same column would add it twice.
  const adding = useRef(new Set<ColumnKey>());
  const add = async (column: ColumnKey) => {
    const title = newCardTitle(texts[column]);
    if (title === null || adding.current.has(column)) return;
    adding.current.add(column);
    const ok = await change(() =>
      invoke("create_task", { project, title, description: "", tag: "task", column }),
    );
    adding.current.delete(column);
    if (ok && mounted.current) setTexts((t) => ({ ...t, [column]: "" }));
  };

  const drop = (cardId: string, column: ColumnKey) => {
    const move = dropMove(mode, cards, cardId, column);
    if (!move) return;
    void change(() => invoke("move_task", { project: ownerOf(move.id), ...move }));
  };

  const save = async (form: EditForm) => {
    const ok = await change(() =>
      invoke("update_task", {
        project: ownerOf(form.id),
        id: form.id,
        title: form.title,
        description: form.description,
        tag: form.tag,
      }),
    );
    if (ok && mounted.current) setEditing(null);
  };

  const remove = async (id: string) => {
    const ok = await change(() => invoke("delete_task", { project: ownerOf(id), id }));
    if (ok && mounted.current) setEditing(null);
  };

  const sync = async () => {
    setSyncing(true);
    setError(null);
    const failure = await syncBoard(invoke, project, load);
    if (!mounted.current) return;
    if (failure !== null) setError(failure);
    setSyncing(false);
  };

  const switchMode = (next: BoardMode) => {
    if (next === mode) return;
    setError(null);
    setMode(next);
  };

  const groups = groupByColumn(cards);

  return (
    <div class="board-view">
      <header class="board-header">
        <div class="board-heading">
          <h1 class="board-title">Board</h1>
          <p class="board-scope">
            {mode === "all" ? "All projects" : <span class="board-scope-project">{project}</span>}
          </p>
        </div>
        <div class="board-toolbar">
          <div class="board-switch" role="group" aria-label="Board scope">
            {(["project", "all"] as const).map((m) => (
              <button
                type="button"
                key={m}
                class={`board-switch-btn${mode === m ? " board-switch-btn--active" : ""}`}
                aria-pressed={mode === m}
                onClick={() => switchMode(m)}
              >
                {m === "project" ? "This project" : "All projects"}
              </button>
            ))}
          </div>
          {mode === "project" && (
            <button
              type="button"
              class="btn btn-quiet btn-sm board-sync"
              disabled={syncing}
              onClick={() => void sync()}
            >
              <Sparkles size={14} strokeWidth={2} aria-hidden="true" />
              <span>{syncing ? "Syncing…" : "Sync with AI"}</span>
            </button>
          )}
        </div>
      </header>

      {error !== null && (
        <p class="board-error" role="alert">
          {error}
        </p>
      )}

      <div class="board-columns">
        {kColumns.map((column) => (
          <BoardColumn
            key={column.key}
            column={column}
            cards={groups[column.key]}
            mode={mode}
            ownerOf={ownerOf}
            addText={texts[column.key]}
            onAddText={(text) => setTexts((t) => ({ ...t, [column.key]: text }))}
            onAdd={() => void add(column.key)}
            onDrop={(id) => drop(id, column.key)}
            editing={editing}
            onEdit={(card) =>
              setEditing({
                id: card.id,
                title: card.title,
                description: card.description,
                tag: card.tag,
              })
            }
            onEditChange={setEditing}
            onSave={(form) => void save(form)}
            onCancel={() => setEditing(null)}
            onDelete={(id) => void remove(id)}
          />
        ))}
      </div>
    </div>
  );
}
