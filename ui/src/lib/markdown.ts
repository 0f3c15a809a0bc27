// Markdown to HTML for documents the model writes. Raw HTML in the source is never interpreted
// (it comes out as text), and the only links kept are web pages, e-mail addresses and telephone
// numbers, which open in a new window so that the window hands them to the system.
import MarkdownIt from "markdown-it";

const kLinkSchemes = /^(https?:|mailto:|tel:)/i;

const md = new MarkdownIt({ html: false, linkify: true, typographer: false });

// Anything that is not one of the allowed schemes (javascript:, data:, file:, relative paths
// into the page itself) stays plain text.
md.validateLink = (url: string) => kLinkSchemes.test(url.trim());

md.renderer.rules.link_open = (tokens, idx, options, _env, self) => {
  const token = tokens[idx]!;
  token.attrSet("target", "_blank");
  token.attrSet("rel", "noopener noreferrer");
  return self.renderToken(tokens, idx, options);
};

// The window loads no remote images, so an image is shown as a link to it, named by its text.
md.renderer.rules.image = (tokens, idx) => {
  const token = tokens[idx]!;
  const src = token.attrGet("src") ?? "";
  const label = token.content || src;
  const escape = md.utils.escapeHtml;
  return `<a href="${escape(src)}" target="_blank" rel="noopener noreferrer">${escape(label)}</a>`;
};

/** The HTML for `source`; safe to insert as markup. */
export function renderMarkdown(source: string): string {
  return md.render(source);
}
