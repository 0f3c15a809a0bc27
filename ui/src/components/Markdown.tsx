import { useMemo } from "preact/hooks";
import { renderMarkdown } from "../lib/markdown";
import "./markdown.css";

export interface MarkdownProps {
  source: string;
  /** Classes added to the block's own. */
  class?: string;
}

/**
 * `source` as rendered markdown. markdown-it with raw HTML off and only web, mail and telephone
 * links makes it safe to insert as markup.
 */
export function Markdown({ source, class: extra }: MarkdownProps) {
  const html = useMemo(() => renderMarkdown(source), [source]);
  return (
    <div
      class={extra ? `rv-markdown ${extra}` : "rv-markdown"}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
