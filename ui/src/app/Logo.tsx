export interface LogoProps {
  /** Drawn size in pixels (the figure is square). */
  size?: number;
  class?: string;
}

/** The logo, a ringed notepad with a pen, drawn in the current text colour. */
export function Logo({ size = 32, class: className }: LogoProps) {
  return (
    <svg
      class={className}
      width={size}
      height={size}
      viewBox="0 0 32 32"
      role="img"
      aria-label="Quietpad"
    >
      <g fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round">
        <rect x="4" y="6" width="22" height="23" rx="2" />
        <path d="M9.5 3.5v5M15 3.5v5M20.5 3.5v5" />
      </g>
      <g fill="currentColor">
        <rect x="8" y="12" width="14" height="2" rx="1" />
        <rect x="8" y="16" width="14" height="2" rx="1" />
        <rect x="8" y="20" width="10" height="2" rx="1" />
        <path d="M30.2 19.4l-6.3 7.6-2.6.8.6-2.7 6.3-7.6z" />
      </g>
    </svg>
  );
}
