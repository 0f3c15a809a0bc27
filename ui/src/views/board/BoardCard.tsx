// One card as shown on the board; a click opens its edit form.
import type { TaskCard } from "../../commands";
import { TagBadge } from "../../components/TagBadge";
import { type ColumnKey, kCardDragType, nextColumn, sourceLabel, tagTone } from "./board";

export interface BoardCardProps {
  card: TaskCard;
  draggable: boolean;
  /** The card's project, shown in "all" mode; null otherwise. */
  project: string | null;
  onOpen(): void;
  /** Moves the card to a neighbouring column (Left and Right arrows); null where cards stay. */
  onMove: ((column: ColumnKey) => void) | null;
}

export function BoardCard({ card, draggable, project, onOpen, onMove }: BoardCardProps) {
  const onDragStart = (e: DragEvent) => {
    if (!draggable || !e.dataTransfer) return;
    e.dataTransfer.setData(kCardDragType, card.id);
    e.dataTransfer.effectAllowed = "move";
  };

  return (
    <div
      class={`board-card${draggable ? " board-card--draggable" : ""}`}
      data-card-id={card.id}
      role="button"
      tabIndex={0}
      aria-keyshortcuts={onMove ? "ArrowLeft ArrowRight" : undefined}
      draggable={draggable}
      onDragStart={onDragStart}
      onClick={onOpen}
      onKeyDown={(e) => {
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          onOpen();
          return;
        }
        if (onMove && (e.key === "ArrowLeft" || e.key === "ArrowRight")) {
          const target = nextColumn(card.column, e.key === "ArrowLeft" ? -1 : 1);
          if (target === null) return;
          e.preventDefault();
          onMove(target);
        }
      }}
    >
      <div class="board-card-title">{card.title}</div>
      {card.description !== "" && <div class="board-card-description">{card.description}</div>}
      <div class="board-card-meta">
        <TagBadge tag={card.tag} tone={tagTone(card.tag)} />
        {project !== null && <span class="board-card-project">{project}</span>}
        <span class="board-card-source">{sourceLabel(card.source)}</span>
      </div>
    </div>
  );
}
