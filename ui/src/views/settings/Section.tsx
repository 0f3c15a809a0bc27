// The pieces the settings view is made of: a headed section, a row, a switch, and a row whose
// control is a switch.
import type { ComponentChildren } from "preact";

export interface SectionProps {
  title: string;
  children: ComponentChildren;
}

/** A section under a small faint heading. */
export function Section({ title, children }: SectionProps) {
  return (
    <section class="settings-section" aria-label={title}>
      <h2 class="eyebrow settings-section-heading">{title}</h2>
      {children}
    </section>
  );
}

export interface RowProps {
  title: string;
  description?: ComponentChildren;
  /** Marks the row for tests and styles. */
  name: string;
  children?: ComponentChildren;
}

/** A setting: its title and an optional description on the left, its control at the right. */
export function Row({ title, description, name, children }: RowProps) {
  return (
    <div class="settings-row" data-row={name}>
      <div class="settings-row-text">
        <div class="settings-row-title">{title}</div>
        {description !== undefined && <div class="settings-row-description">{description}</div>}
      </div>
      {children !== undefined && <div class="settings-row-control">{children}</div>}
    </div>
  );
}

export interface SwitchProps {
  on: boolean;
  /** What the switch turns on and off, for assistive technology. */
  label: string;
  disabled?: boolean;
  onToggle(next: boolean): void;
}

/** A pill with a knob that slides right when on. */
export function Switch({ on, label, disabled = false, onToggle }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      class={`settings-switch${on ? " settings-switch--on" : ""}`}
      aria-checked={on}
      aria-label={label}
      disabled={disabled}
      onClick={() => onToggle(!on)}
    >
      <span class="settings-switch-knob" />
    </button>
  );
}

export interface SwitchRowProps {
  /** Marks the row for tests and styles. */
  name: string;
  title: string;
  description?: ComponentChildren;
  /** What the switch turns on and off, for assistive technology: the title unless given. */
  label?: string;
  on: boolean;
  /** While true the switch does not answer (nothing to show yet, or a change on its way). */
  disabled?: boolean;
  onToggle(next: boolean): void;
}

/** A setting that is on or off: its title and description, and its switch at the right. */
export function SwitchRow({
  name,
  title,
  description,
  label = title,
  on,
  disabled = false,
  onToggle,
}: SwitchRowProps) {
  return (
    <Row name={name} title={title} description={description}>
      <Switch on={on} label={label} disabled={disabled} onToggle={onToggle} />
    </Row>
  );
}
