import { X } from "lucide-preact";
import { useEffect, useRef } from "preact/hooks";
import "./Lightbox.css";

export interface LightboxProps {
  src: string;
  alt: string;
  onClose(): void;
}

/**
 * A screenshot at full size over the view; a click anywhere, Enter or Space on its close button,
 * or Escape closes it. It takes the focus while open and gives it back to what had it before.
 */
export function Lightbox({ src, alt, onClose }: LightboxProps) {
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    close.current?.focus();
    return () => before?.focus();
  }, []);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div class="rv-lightbox" role="dialog" aria-modal="true" aria-label={alt} onClick={onClose}>
      <img class="rv-lightbox__img" src={src} alt={alt} />
      <button
        ref={close}
        type="button"
        class="rv-icon-btn rv-lightbox__close"
        title="Close"
        aria-label="Close"
      >
        <X size={18} aria-hidden="true" />
      </button>
    </div>
  );
}
