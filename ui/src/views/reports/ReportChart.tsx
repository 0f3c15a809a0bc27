import type { Report } from "../../commands";
import { chartModel, durationLabel } from "./report_logic";

const kWidth = 640;
const kHeight = 160;
const kLeft = 48;
const kTop = 10;
const kBottom = 22;
/** Colours cycle after this many projects. */
const kColours = 6;

/** Active time per day, stacked by project, drawn in the page's own SVG. */
export function ReportChart({ report }: { report: Report }) {
  const model = chartModel(report, kWidth - kLeft, kHeight);
  const labelEvery = Math.max(1, Math.ceil(model.bars.length / 14));
  return (
    <figure class="rp-chart">
      <svg
        viewBox={`0 ${-kTop} ${kWidth} ${kHeight + kTop + kBottom}`}
        role="img"
        aria-label={`Active time per day, up to ${model.topHours} h`}
      >
        {[0, 0.5, 1].map((f) => (
          <g key={f}>
            <line
              class="rp-chart__grid"
              x1={kLeft}
              x2={kWidth}
              y1={kHeight - f * kHeight}
              y2={kHeight - f * kHeight}
            />
            <text class="rp-chart__axis" x={kLeft - 6} y={kHeight - f * kHeight + 4}>
              {`${(f * model.topHours).toFixed(f === 0.5 && model.topHours % 2 ? 1 : 0)} h`}
            </text>
          </g>
        ))}
        {model.bars.map((bar, i) => (
          <g key={bar.day} data-day={bar.day}>
            {bar.segments.map((s) => (
              <rect
                key={s.project}
                class={`rp-chart__bar rp-colour-${s.index % kColours}`}
                x={kLeft + bar.x}
                y={s.y}
                width={bar.width}
                height={s.height}
              >
                <title>{`${s.project}, ${bar.day}: ${durationLabel(s.minutes)}`}</title>
              </rect>
            ))}
            {i % labelEvery === 0 && (
              <text
                class="rp-chart__day"
                x={kLeft + bar.x + bar.width / 2}
                y={kHeight + kBottom - 6}
              >
                {bar.day.slice(5)}
              </text>
            )}
          </g>
        ))}
      </svg>
      <figcaption class="rp-legend">
        {model.legend.map((l) => (
          <span key={l.project} class="rp-legend__item">
            <span class={`rp-legend__swatch rp-colour-${l.index % kColours}`} aria-hidden="true" />
            {l.project}
          </span>
        ))}
      </figcaption>
    </figure>
  );
}
