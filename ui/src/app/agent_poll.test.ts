import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { kAgentPollMs, startAgentPoll } from "./agent_poll";

const folders = [
  { name: "alpha", path: "/r/alpha" },
  { name: "beta", path: "/r/beta" },
];

describe("startAgentPoll", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("polls every project at once and then every 20 seconds", () => {
    const calls: string[] = [];
    const stop = startAgentPoll(folders, async (p) => calls.push(p));
    expect(calls).toEqual(["alpha", "beta"]);
    vi.advanceTimersByTime(kAgentPollMs - 1);
    expect(calls).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(calls).toEqual(["alpha", "beta", "alpha", "beta"]);
    stop();
    vi.advanceTimersByTime(kAgentPollMs * 3);
    expect(calls).toHaveLength(4);
  });

  it("ignores failures", async () => {
    let count = 0;
    const stop = startAgentPoll(folders, (p) => {
      count++;
      if (p === "alpha") throw "sync failure";
      return Promise.reject("async failure");
    });
    await Promise.resolve();
    vi.advanceTimersByTime(kAgentPollMs);
    expect(count).toBe(4);
    stop();
  });

  it("does nothing without folders", () => {
    const poll = vi.fn(async () => 0);
    const stop = startAgentPoll([], poll);
    vi.advanceTimersByTime(kAgentPollMs * 2);
    expect(poll).not.toHaveBeenCalled();
    stop();
  });
});
