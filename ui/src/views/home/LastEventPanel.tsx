import type { LastEvent } from "../../commands";
import { clockTime } from "../../lib/time_of_day";
import { firstLine } from "./home_text";

export interface LastEventPanelProps {
  event: LastEvent | null;
}

/** The most recent capture of this run: time, project, kind and one line of detail. */
export function LastEventPanel({ event }: LastEventPanelProps) {
  return (
    <section class="panel home-event" id="last-event" aria-label="Last captured event">
      <h2 class="eyebrow">Last captured event</h2>
      {event ? (
        <div class="home-event__row" data-kind={event.kind}>
          <span class="home-event__time mono">{clockTime(event.timestamp)}</span>
          <span class="home-event__project mono accent-text">{event.project}</span>
          <span class="home-event__kind mono">{event.kind}</span>
          <span class="home-event__detail" title={event.detail}>
            {firstLine(event.detail)}
          </span>
        </div>
      ) : (
        <p class="home-event__none">Nothing captured yet this run.</p>
      )}
    </section>
  );
}
