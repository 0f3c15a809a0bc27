// A fake core for the logic modules' tests, in place of the window's bridge.
import type { Commands } from "../commands";
import type { Invoke } from "./invoke";

/**
 * Answers from a table keyed by command name and JSON arguments, and logs every call. An answer
 * that is an Error rejects with its message (as the core rejects with its text); a call without
 * an answer rejects with "no answer for <key>".
 */
export function fakeCore(answers: Record<string, unknown>) {
  const calls: string[] = [];
  const invoke = (async (name: keyof Commands, args: object) => {
    const key = `${name} ${JSON.stringify(args)}`;
    calls.push(key);
    if (!(key in answers)) throw `no answer for ${key}`;
    const answer = answers[key];
    if (answer instanceof Error) throw answer.message;
    return answer;
  }) as Invoke;
  return { invoke, calls };
}
