import { X } from "lucide-preact";
import { useEffect } from "preact/hooks";
import "./Lightbox.css";

export interface LightboxProps {
  src: string;
  alt: string;
  onClose(): void;
}

/** A screenshot at full size over the view; a click anywhere or Escape closes it. */
export function Lightbox({ src, alt, onClose }: LightboxProps) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div class="rv-lightbox" role="dialog" aria-label={alt} onClick={onClose}>
      <img class="rv-lightbox__img" src={src} alt={alt} />
      <button type="button" class="rv-icon-btn rv-lightbox__close" title="Close" aria-label="Close">
        <X size={18} />
      </button>
    </div>
  );
}
