import {
  Archive,
  ChartColumn,
  House,
  PanelLeftClose,
  PanelLeftOpen,
  Settings,
  SquareKanban,
  type LucideIcon,
} from "lucide-preact";
import { Logo } from "./Logo";
import type { NavKey } from "./shell_state";

interface NavItem {
  key: NavKey;
  label: string;
  Icon: LucideIcon;
}

const kItems: NavItem[] = [
  { key: "home", label: "Home", Icon: House },
  { key: "archive", label: "Archive", Icon: Archive },
  { key: "tasks", label: "Board", Icon: SquareKanban },
  { key: "reports", label: "Reports", Icon: ChartColumn },
  { key: "settings", label: "Settings", Icon: Settings },
];

export interface SidebarProps {
  current: NavKey;
  collapsed: boolean;
  onNavigate(key: NavKey): void;
  onToggle(): void;
}

/** The accent-coloured navigation column: logo, the views, and the collapse toggle. */
export function Sidebar({ current, collapsed, onNavigate, onToggle }: SidebarProps) {
  const toggleLabel = collapsed ? "Show sidebar" : "Hide sidebar";
  const ToggleIcon = collapsed ? PanelLeftOpen : PanelLeftClose;
  return (
    <nav
      id="sidebar"
      class={`sidebar${collapsed ? " sidebar--collapsed" : ""}`}
      data-collapsed={collapsed ? "1" : "0"}
      aria-label="Views"
    >
      <div class="sidebar__brand">
        <Logo size={30} class="sidebar__logo" />
        {!collapsed && (
          <span class="sidebar__name">
            Quietpad<span class="sidebar__dot">.</span>
          </span>
        )}
      </div>
      <ul class="sidebar__items">
        {kItems.map(({ key, label, Icon }) => (
          <li key={key}>
            <button
              type="button"
              class={`sidebar__item${current === key ? " sidebar__item--active" : ""}`}
              data-nav={key}
              aria-current={current === key ? "page" : undefined}
              aria-label={label}
              title={collapsed ? label : undefined}
              onClick={() => onNavigate(key)}
            >
              <Icon size={18} stroke-width={2} />
              {!collapsed && <span class="sidebar__label">{label}</span>}
            </button>
          </li>
        ))}
      </ul>
      <button
        type="button"
        id="sidebar-toggle"
        class="sidebar__item sidebar__toggle"
        title={toggleLabel}
        aria-label={toggleLabel}
        aria-expanded={!collapsed}
        onClick={onToggle}
      >
        <ToggleIcon size={18} stroke-width={2} />
      </button>
    </nav>
  );
}
