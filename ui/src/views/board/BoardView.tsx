// The task board: three columns of cards for the selected project or for every project. Its
// state and the commands that change it live in the board store; this draws them.
import { useEffect, useState } from "preact/hooks";
import { Sparkles } from "lucide-preact";
import { invoke } from "../../bridge";
import { useStore } from "../../lib/store";
import type { BoardViewProps } from "../types";
import { groupByColumn, kColumns } from "./board";
import { BoardColumn } from "./BoardColumn";
import { createBoardStore } from "./board_store";
import { useCardFocus } from "./useCardFocus";
import "./board.css";

export function BoardView({ project }: BoardViewProps) {
  const [board] = useState(() => createBoardStore(invoke, project));
  const { mode, cards, texts, editing, syncing, error, note } = useStore(board);
  useEffect(() => () => board.dispose(), [board]);
  useEffect(() => void board.show(project), [board, project]);
  useCardFocus(board);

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
                onClick={() => void board.switchMode(m)}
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
              onClick={() => void board.sync()}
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
            ownerOf={board.ownerOf}
            addText={texts[column.key]}
            onAddText={(text) => board.setText(column.key, text)}
            onAdd={() => void board.add(column.key)}
            onDrop={(id) => void board.drop(id, column.key)}
            onMove={(id, target) => void board.moveTo(id, target)}
            editing={editing}
            onEdit={board.edit}
            onEditChange={board.editChange}
            onSave={(form) => void board.save(form)}
            onCancel={board.cancelEdit}
            onDelete={(id) => void board.remove(id)}
          />
        ))}
      </div>
    </div>
  );
}
