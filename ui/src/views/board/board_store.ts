// The board view's state and what changes it. The board keeps no data of its own: each change is
// one command followed by a reload, and the view draws what this store holds and calls its
// actions.
import type { TaskCard } from "../../commands";
import type { Invoke } from "../../lib/invoke";
import { createStore, type ReadableStore } from "../../lib/store";
import { createLatest } from "../../lib/useLatest";
import {
  type BoardMode,
  type ColumnKey,
  dropMove,
  type EditForm,
  editFormOf,
  newCardTitle,
  projectOf,
  splitPairs,
} from "./board";
import { syncBoard } from "./board_sync";

export interface BoardState {
  mode: BoardMode;
  /** The shell's selected project: the board shown in "project" mode. */
  project: string;
  cards: TaskCard[];
  /** Each card's project by its id, in "all" mode. */
  owners: ReadonlyMap<string, string>;
  /** What each column's add field holds. */
  texts: Record<ColumnKey, string>;
  editing: EditForm | null;
  syncing: boolean;
  error: string | null;
  /** What the last sync did, or why it did nothing; gone with the next change. */
  note: string | null;
}

/** A card the keyboard focus is to go back to once it is drawn in `column`. */
export interface FocusWanted {
  id: string;
  column: string;
}

export interface BoardStore extends ReadableStore<BoardState> {
  /** Shows the board of `project` (the view opened, or the shell selected another project). */
  show(project: string): Promise<void>;
  switchMode(mode: BoardMode): Promise<void>;
  setText(column: ColumnKey, text: string): void;
  /** Adds a card titled with the column's add text; a blank text or an add on its way does
   * nothing. */
  add(column: ColumnKey): Promise<void>;
  /** A drop of the card `cardId` on `column`. */
  drop(cardId: string, column: ColumnKey): Promise<void>;
  /** A move without a drag (arrow keys, the editor's "Move to"): the focus follows the card. */
  moveTo(cardId: string, column: ColumnKey): Promise<void>;
  edit(card: TaskCard): void;
  editChange(form: EditForm): void;
  save(form: EditForm): Promise<void>;
  cancelEdit(): void;
  remove(id: string): Promise<void>;
  sync(): Promise<void>;
  /** The project a command about the card `cardId` goes to. */
  ownerOf(cardId: string): string;
  /** The card the focus is to go back to, if any; `focusDone` forgets it. */
  focusWanted(): FocusWanted | null;
  focusDone(): void;
  /** The view has gone: replies on their way are dropped. */
  dispose(): void;
}

const kNoTexts: Record<ColumnKey, string> = { todo: "", doing: "", done: "" };

export function createBoardStore(invoke: Invoke, project: string): BoardStore {
  const store = createStore<BoardState>({
    mode: "project",
    project,
    cards: [],
    owners: new Map(),
    texts: kNoTexts,
    editing: null,
    syncing: false,
    error: null,
    note: null,
  });
  const { get, set } = store;
  // Only the newest load may show its result; an older one can answer after it.
  const loads = createLatest();
  // A second Enter while a card is being added to the same column would add it twice.
  const adding = new Set<ColumnKey>();
  let focus: FocusWanted | null = null;

  const load = () => {
    const { mode, project } = get();
    const cardsAndOwners =
      mode === "all"
        ? invoke("list_all_tasks", {}).then(splitPairs)
        : (project === "" ? Promise.resolve([]) : invoke("list_tasks", { project })).then(
            (list) => ({ cards: list, owners: new Map<string, string>() }),
          );
    return loads.run(
      cardsAndOwners,
      (loaded) => set({ cards: loaded.cards, owners: loaded.owners }),
      (error) => set({ error }),
    );
  };

  /** Runs one change; reloads after success; shows a failure and answers whether it worked. */
  const change = async (run: () => Promise<unknown>): Promise<boolean> => {
    set({ error: null, note: null });
    try {
      await run();
    } catch (e) {
      set({ error: String(e) });
      return false;
    }
    await load();
    return true;
  };

  const refocus = (id: string, column?: string) => {
    const at = column ?? get().cards.find((c) => c.id === id)?.column;
    focus = at === undefined ? null : { id, column: at };
  };

  const ownerOf = (cardId: string) => {
    const { mode, owners, project } = get();
    return projectOf(mode, cardId, owners, project);
  };

  const drop = async (cardId: string, column: ColumnKey) => {
    const { mode, cards } = get();
    const move = dropMove(mode, cards, cardId, column);
    if (!move) return;
    await change(() => invoke("move_task", { project: ownerOf(move.id), ...move }));
  };

  return {
    get,
    subscribe: store.subscribe,
    show(project) {
      set({ project, editing: null });
      return load();
    },
    switchMode(mode) {
      if (mode === get().mode) return Promise.resolve();
      set({ mode, editing: null, error: null, note: null });
      return load();
    },
    setText(column, text) {
      set((s) => ({ texts: { ...s.texts, [column]: text } }));
    },
    async add(column) {
      const { project, texts } = get();
      const title = newCardTitle(texts[column]);
      if (title === null || adding.has(column)) return;
      adding.add(column);
      const ok = await change(() =>
        invoke("create_task", { project, title, description: "", tag: "task", column }),
      );
      adding.delete(column);
      if (ok) set((s) => ({ texts: { ...s.texts, [column]: "" } }));
    },
    drop,
    moveTo(cardId, column) {
      refocus(cardId, column);
      return drop(cardId, column);
    },
    edit(card) {
      set({ editing: editFormOf(card) });
    },
    editChange(form) {
      set({ editing: form });
    },
    async save(form) {
      const ok = await change(() =>
        invoke("update_task", {
          project: ownerOf(form.id),
          id: form.id,
          title: form.title,
          description: form.description,
          tag: form.tag,
        }),
      );
      if (ok) {
        refocus(form.id);
        set({ editing: null });
      }
    },
    cancelEdit() {
      const { editing } = get();
      if (editing !== null) refocus(editing.id);
      set({ editing: null });
    },
    async remove(id) {
      const ok = await change(() => invoke("delete_task", { project: ownerOf(id), id }));
      if (ok) set({ editing: null });
    },
    async sync() {
      const { project, cards } = get();
      set({ syncing: true, error: null, note: null });
      const outcome = await syncBoard(invoke, project, cards, load);
      set(
        outcome.failed
          ? { error: outcome.text, syncing: false }
          : { note: outcome.text, syncing: false },
      );
    },
    ownerOf,
    focusWanted: () => focus,
    focusDone() {
      focus = null;
    },
    dispose() {
      loads.cancel();
    },
  };
}
