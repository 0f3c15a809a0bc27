// Two-click confirmations: the first click arms an action, a second click on the same control
// within the window performs it, and an armed control disarms itself when the window passes.

/** How long an armed confirmation waits for its second click. */
export const kDisarmAfterMs = 3000;

/**
 * One group of two-click controls of which at most one is armed at a time, each named by a key
 * (for example an entry's path, a day, or "flush"). `onChange` hears every change of the armed
 * key, including the self-disarm.
 */
export class TwoClick<K> {
  private armedKey: K | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly onChange: (armed: K | null) => void,
    private readonly delayMs: number = kDisarmAfterMs,
  ) {}

  /** The armed key, or null. */
  get armed(): K | null {
    return this.armedKey;
  }

  /**
   * A click on the control `key`: performs `perform` when that control is armed (and disarms
   * it), otherwise arms it. Answers whether it performed.
   */
  click(key: K, perform: () => void): boolean {
    if (this.armedKey !== null && this.armedKey === key) {
      this.disarm();
      perform();
      return true;
    }
    this.stopTimer();
    this.armedKey = key;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.armedKey = null;
      this.onChange(null);
    }, this.delayMs);
    this.onChange(key);
    return false;
  }

  /** Disarms whatever is armed; does nothing when nothing is. */
  disarm(): void {
    this.stopTimer();
    if (this.armedKey === null) return;
    this.armedKey = null;
    this.onChange(null);
  }

  /** Stops the timer without telling anyone (the owner is going away). */
  dispose(): void {
    this.stopTimer();
    this.armedKey = null;
  }

  private stopTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
