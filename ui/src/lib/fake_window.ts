// A fake window for the views' tests: the "qtpd" message handler the bridge calls, answering
// from a table of functions by command name.
import { act } from "preact/test-utils";

/** An answer to one command; it may throw or reject, as the core rejects with its text. */
export type Answer = (args: object) => unknown;

/** Installs the handler; answers every call from `answers` and logs it with its arguments. */
export function fakeWindowCore(answers: Record<string, Answer>) {
  const calls: { cmd: string; args: object }[] = [];
  window.webkit = {
    messageHandlers: {
      qtpd: {
        postMessage: async ({ cmd, args }) => {
          calls.push({ cmd, args });
          const answer = answers[cmd];
          if (answer === undefined) throw `no answer for ${cmd}`;
          return answer(args);
        },
      },
    },
  };
  return calls;
}

/** Lets the pending answers arrive and what they change render. */
export async function settle() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}
