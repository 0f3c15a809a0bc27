// "Reports": how captures become active time — the gap that ends a stretch of work and the
// lead-in counted before its first capture.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { ReportSettings } from "../../commands";
import { kSectionNames } from "../../names";
import "../reports/reports.css";
import { Row, Section } from "./Section";
import type { SettingsActions } from "./useSettingsActions";
import { useMounted } from "./useSettingsActions";

export interface ReportsSectionProps {
  actions: SettingsActions;
}

/** The whole number typed, or null when the field holds none. */
export function typedMinutes(text: string): number | null {
  return /^\d{1,5}$/.test(text.trim()) ? Number(text.trim()) : null;
}

export function ReportsSection({ actions }: ReportsSectionProps) {
  const [values, setValues] = useState<ReportSettings | null>(null);
  const mounted = useMounted();
  useEffect(() => {
    invoke("get_report_settings", {}).then(
      (v) => mounted.current && setValues(v),
      () => undefined,
    );
  }, [mounted]);

  const store = (key: keyof ReportSettings, text: string) => {
    const minutes = typedMinutes(text);
    if (values === null || minutes === null || minutes === values[key]) return;
    const next = { ...values, [key]: minutes };
    void actions.act(async () => {
      const stored = await invoke("set_report_settings", next);
      if (mounted.current) setValues(stored);
      actions.announce("Saved");
    });
  };

  const field = (key: keyof ReportSettings, label: string) => (
    <input
      type="number"
      class="settings-input settings-input--mono settings-minutes"
      aria-label={label}
      min={key === "gapMinutes" ? 1 : 0}
      max={1440}
      value={values?.[key] ?? ""}
      disabled={values === null}
      onChange={(e) => store(key, (e.currentTarget as HTMLInputElement).value)}
    />
  );

  return (
    <Section title={kSectionNames.reports}>
      <div class="panel settings-panel">
        <Row
          name="report-gap"
          title="Gap between stretches"
          description="Captures less than this many minutes apart count as one stretch of work"
        >
          {field("gapMinutes", "Gap between stretches, in minutes")}
        </Row>
        <Row
          name="report-lead-in"
          title="Lead-in"
          description="Minutes of work counted before the first capture of a stretch"
        >
          {field("leadInMinutes", "Lead-in, in minutes")}
        </Row>
      </div>
    </Section>
  );
}
