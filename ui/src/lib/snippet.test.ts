import { describe, expect, it } from "vitest";
import { markMatches, plainText, snippet, type Piece } from "./snippet";

/** Pieces written as text with the marked ones in [brackets]. */
const shown = (pieces: Piece[]) => pieces.map((p) => (p.mark ? `[${p.text}]` : p.text)).join("");

describe("plain text of an entry's markdown", () => {
  it.each([
    ["emphasis and code", "**Command:** `ls build` failed", "Command: ls build failed"],
    [
      "a fence keeps its code",
      "**Command:**\n```\nls -la build\n```\nexit 2",
      "Command:\nls -la build\nexit 2",
    ],
    ["a heading and a list", "# Fix\n\n- one\n- *two*\n", "Fix\none\ntwo"],
    ["a link keeps its words", "see [the docs](https://example.invalid/x)", "see the docs"],
    ["raw html stays text", "a <b>bold</b> claim", "a <b>bold</b> claim"],
    ["line breaks in a paragraph", "one\ntwo", "one two"],
    ["a table", "| a | b |\n|---|---|\n| 1 | 2 |", "a b\n1 2"],
    ["nothing", "", ""],
  ])("%s", (_name, markdown, want) => {
    expect(plainText(markdown)).toBe(want);
  });
});

describe("marking what matched", () => {
  it.each([
    ["case does not matter", "Fixed the NavBar crash", "navbar", "Fixed the [NavBar] crash"],
    ["every occurrence", "token, Token, TOKEN", "token", "[token], [Token], [TOKEN]"],
    ["words across white space", "the slow\nstartup", "slow startup", "the [slow\nstartup]"],
    ["signs are literal", "a (b) c.d", "(b) c.", "a [(b) c.]d"],
    ["no match", "nothing here", "navbar", "nothing here"],
    ["an empty query", "text", "  ", "text"],
  ])("%s", (_name, text, query, want) => {
    expect(shown(markMatches(text, query))).toBe(want);
  });
});

describe("a hit's snippet", () => {
  it("shows plain text with the match marked", () => {
    const pieces = snippet("**Command:** ```ls build``` failed in `navbar`", "navbar");
    expect(shown(pieces)).toBe("Command: ls build failed in [navbar]");
  });

  it("starts a little before a match far into the summary", () => {
    const long = `${"filler words ".repeat(30)}the flamegraph showed it`;
    const text = shown(snippet(long, "flamegraph"));
    expect(text.startsWith("…")).toBe(true);
    expect(text).toContain("[flamegraph] showed it");
    expect(text.length).toBeLessThan(100);
    // Cut between words.
    expect(text.slice(1, 2)).not.toBe(" ");
    expect(text).toMatch(/^…(filler |words )/u);
  });

  it("keeps the start when the match is near it, or when only the title matched", () => {
    expect(shown(snippet("A short *summary* of navbar", "navbar"))).toBe(
      "A short summary of [navbar]",
    );
    expect(shown(snippet("## Problem\nThe form lost its state.", "login"))).toBe(
      "Problem · The form lost its state.",
    );
  });
});
