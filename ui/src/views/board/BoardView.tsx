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
  // What the last sync did, or why it did nothing; gone with the next change.
  const [note, setNote] = useState<string | null>(null);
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

  // The card the keyboard focus goes back to once it shows in this column: after a move with
  // the keyboard (the card is drawn anew in its new column) and after its editor closes. Only a
  // focus that was lost (back on the body) is given back; one the user moved elsewhere stays.
  const focusAfter = useRef<{ id: string; column: string } | null>(null);
  useEffect(() => {
    const want = focusAfter.current;
    if (want === null) return;
    const active = document.activeElement;
    const lost = active === null || active === document.body;
    // Until the card is drawn in its new column its old element keeps the focus: wait for it.
    const stillOnIt = active instanceof HTMLElement && active.dataset.cardId === want.id;
    if (!lost && !stillOnIt) {
      focusAfter.current = null;
      return;
    }
    const selector = `.board-column[data-column="${CSS.escape(want.column)}"] .board-card[data-card-id="${CSS.escape(want.id)}"]`;
    const card = document.querySelector<HTMLElement>(selector);
    if (card) {
      focusAfter.current = null;
      card.focus();
    }
  });
  const refocus = (id: string, column?: string) => {
    const at = column ?? cards.find((c) => c.id === id)?.column;
    focusAfter.current = at === undefined ? null : { id, column: at };
  };

  const ownerOf = (id: string) => projectOf(mode, id, owners, project);

  /** Runs one change; reloads after success; shows a failure and answers whether it worked. */
  const change = async (run: () => Promise<unknown>): Promise<boolean> => {
    setError(null);
    setNote(null);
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
    if (ok && mounted.current) {
      refocus(form.id);
      setEditing(null);
    }
  };

  const remove = async (id: string) => {
    const ok = await change(() => invoke("delete_task", { project: ownerOf(id), id }));
    if (ok && mounted.current) setEditing(null);
  };

  const sync = async () => {
    setSyncing(true);
    setError(null);
    setNote(null);
    const outcome = await syncBoard(invoke, project, cards, load);
    if (!mounted.current) return;
    if (outcome.failed) setError(outcome.text);
    else setNote(outcome.text);
    setSyncing(false);
  };

  const switchMode = (next: BoardMode) => {
    if (next === mode) return;
    setError(null);
    setNote(null);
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

      <div role="status">
        {error !== null && <p class="board-error">{error}</p>}
        {note !== null && error === null && <p class="board-note">{note}</p>}
      </div>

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
            onMove={(id, target) => {
              refocus(id, target);
              drop(id, target);
            }}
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
            onCancel={() => {
              if (editing !== null) refocus(editing.id);
              setEditing(null);
            }}
            onDelete={(id) => void remove(id)}
          />
        ))}
      </div>
    </div>
  );
}
