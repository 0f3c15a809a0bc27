// One card as shown on the board; a click opens its edit form.
import type { TaskCard } from "../../commands";
import { kCardDragType, sourceLabel } from "./board";
import { TagBadge } from "./TagBadge";

export interface BoardCardProps {
  card: TaskCard;
  draggable: boolean;
  /** The card's project, shown in "all" mode; null otherwise. */
  project: string | null;
  onOpen(): void;
}

export function BoardCard({ card, draggable, project, onOpen }: BoardCardProps) {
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
      draggable={draggable}
      onDragStart={onDragStart}
      onClick={onOpen}
      onKeyDown={(e) => {
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          onOpen();
        }
      }}
    >
      <div class="board-card-title">{card.title}</div>
      {card.description !== "" && <div class="board-card-description">{card.description}</div>}
      <div class="board-card-meta">
        <TagBadge tag={card.tag} />
        {project !== null && <span class="board-card-project">{project}</span>}
        <span class="board-card-source">{sourceLabel(card.source)}</span>
      </div>
    </div>
  );
}
