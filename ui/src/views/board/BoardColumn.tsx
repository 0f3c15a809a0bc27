// One column of the board: its heading and count, its cards, and in "project" mode the add field.
// Cards are dropped on the whole column.
import { useState } from "preact/hooks";
import type { TaskCard } from "../../commands";
import {
  type BoardMode,
  type ColumnDef,
  type ColumnKey,
  countText,
  type EditForm,
  kCardDragType,
} from "./board";
import { BoardCard } from "./BoardCard";
import { CardEditor } from "./CardEditor";

export interface BoardColumnProps {
  column: ColumnDef;
  cards: TaskCard[];
  mode: BoardMode;
  ownerOf(cardId: string): string;
  addText: string;
  onAddText(text: string): void;
  /** Enter in the add field. */
  onAdd(): void;
  /** A card (by id) was dropped on this column. */
  onDrop(cardId: string): void;
  /** A card (by id) is to move to `column` without a drag (its editor's "Move to"). */
  onMove(cardId: string, column: ColumnKey): void;
  editing: EditForm | null;
  onEdit(card: TaskCard): void;
  onEditChange(form: EditForm): void;
  onSave(form: EditForm): void;
  onCancel(): void;
  onDelete(id: string): void;
}

export function BoardColumn(props: BoardColumnProps) {
  const { column, cards, mode, editing } = props;
  const [over, setOver] = useState(false);
  const draggable = mode === "project";

  const onDragOver = (e: DragEvent) => {
    if (!draggable) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = "move";
    if (!over) setOver(true);
  };
  const onDragLeave = (e: DragEvent) => {
    // Leaving for one of the column's own children is not leaving the column.
    const to = e.relatedTarget as Node | null;
    if (to && (e.currentTarget as Node).contains(to)) return;
    setOver(false);
  };
  const onDrop = (e: DragEvent) => {
    setOver(false);
    if (!draggable) return;
    e.preventDefault();
    const id = e.dataTransfer?.getData(kCardDragType) ?? "";
    props.onDrop(id);
  };

  return (
    <section
      class={`board-column${over ? " board-column--over" : ""}`}
      data-column={column.key}
      aria-label={column.label}
      onDragOver={onDragOver}
      onDragEnter={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <h2 class="board-column-heading">
        <span>{column.label}</span>
        <span class="board-column-count">{countText(cards.length)}</span>
      </h2>
      <div class="board-column-cards">
        {cards.map((card) =>
          editing && editing.id === card.id ? (
            <CardEditor
              key={card.id}
              form={editing}
              column={column.key}
              onMove={draggable ? (target) => props.onMove(card.id, target) : null}
              onChange={props.onEditChange}
              onSave={props.onSave}
              onCancel={props.onCancel}
              onDelete={props.onDelete}
            />
          ) : (
            <BoardCard
              key={card.id}
              card={card}
              draggable={draggable}
              project={mode === "all" ? props.ownerOf(card.id) : null}
              onOpen={() => props.onEdit(card)}
              onMove={draggable ? (target) => props.onMove(card.id, target) : null}
            />
          ),
        )}
      </div>
      {mode === "project" && (
        <input
          class="board-add"
          type="text"
          placeholder="+ Add card"
          aria-label={`Add a card to ${column.label}`}
          value={props.addText}
          onInput={(e) => props.onAddText((e.currentTarget as HTMLInputElement).value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !e.isComposing) {
              e.preventDefault();
              props.onAdd();
            }
          }}
        />
      )}
    </section>
  );
}
