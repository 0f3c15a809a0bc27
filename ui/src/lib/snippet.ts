// Search hits as a person reads them: an entry's markdown as plain text, a stretch of it around
// the first match, and the matched words marked. Only texts come out: the view builds elements
// of them, nothing is inserted as markup.
import MarkdownIt, { type Token } from "markdown-it";

const md = new MarkdownIt({ html: false, linkify: false, typographer: false });

/** Blocks whose end starts a new line of the plain text. */
const kBlockEnds = new Set([
  "paragraph_close",
  "heading_close",
  "list_item_close",
  "blockquote_close",
  "table_close",
  "tr_close",
]);

function inlineText(children: readonly Token[]): string {
  let out = "";
  for (const t of children) {
    if (t.type === "text" || t.type === "code_inline") out += t.content;
    else if (t.type === "softbreak" || t.type === "hardbreak") out += " ";
    else if (t.type === "image") out += t.content;
  }
  return out;
}

/**
 * The plain text of a markdown source: no emphasis marks, fences, heading or list markers, one
 * line per block; code keeps its text. Runs of blank space within a line become one space.
 */
export function plainText(markdown: string): string {
  const lines: string[] = [];
  let line = "";
  const endLine = () => {
    const flat = line.replace(/\s+/gu, " ").trim();
    if (flat !== "") lines.push(flat);
    line = "";
  };
  for (const t of md.parse(markdown, {})) {
    if (t.type === "inline") line += (line === "" ? "" : " ") + inlineText(t.children ?? []);
    else if (t.type === "fence" || t.type === "code_block") {
      endLine();
      line = t.content;
      endLine();
    } else if (t.type === "th_close" || t.type === "td_close") line += " ";
    else if (kBlockEnds.has(t.type)) endLine();
  }
  endLine();
  return lines.join("\n");
}

/** A piece of a shown text: marked when it matched the query. */
export interface Piece {
  text: string;
  mark: boolean;
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/gu, "\\$&");
}

/**
 * `text` cut into pieces, those that match `query` (the search's text, compared without regard
 * to case and with any run of white space matching any other) marked. An empty query marks
 * nothing.
 */
export function markMatches(text: string, query: string): Piece[] {
  const words = query
    .trim()
    .split(/\s+/u)
    .filter((w) => w !== "");
  if (words.length === 0 || text === "") return text === "" ? [] : [{ text, mark: false }];
  const pattern = new RegExp(words.map(escapeRegExp).join("\\s+"), "giu");
  const pieces: Piece[] = [];
  let at = 0;
  for (const m of text.matchAll(pattern)) {
    if (m[0] === "") continue;
    const start = m.index;
    if (start > at) pieces.push({ text: text.slice(at, start), mark: false });
    pieces.push({ text: m[0], mark: true });
    at = start + m[0].length;
  }
  if (at < text.length) pieces.push({ text: text.slice(at), mark: false });
  return pieces;
}

/** How far into the text a first match may start and still be among the two lines shown. */
const kShownChars = 120;

/** How much of the text before the first match a snippet keeps when it starts further in. */
const kLeadChars = 60;

/**
 * The snippet of a summary for a hit: its plain text, from a little before the first match (with
 * "…" where text was left out) so that the match is among the lines shown, in marked pieces.
 */
export function snippet(markdown: string, query: string): Piece[] {
  const plain = plainText(markdown).replace(/\n/gu, " · ");
  const pieces = markMatches(plain, query);
  const first = pieces.findIndex((p) => p.mark);
  const before = pieces.slice(0, Math.max(first, 0)).reduce((n, p) => n + p.text.length, 0);
  if (first <= 0 || before <= kShownChars) return pieces;
  // Cut the text before the match at a word boundary, kLeadChars or a little less before it.
  const lead = pieces
    .slice(0, first)
    .map((p) => p.text)
    .join("");
  let cut = lead.length - kLeadChars;
  const space = lead.indexOf(" ", cut);
  if (space >= 0 && space < lead.length - 1) cut = space + 1;
  return [{ text: `…${lead.slice(cut)}`, mark: false }, ...pieces.slice(first)];
}
