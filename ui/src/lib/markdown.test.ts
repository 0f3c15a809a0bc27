import { describe, expect, it } from "vitest";
import { renderMarkdown } from "./markdown";

describe("renderMarkdown", () => {
  it("renders headings, lists and inline code", () => {
    const html = renderMarkdown("# Session postmortem\n\n## Fix\n\n- one `x()`\n");
    expect(html).toContain("<h1>Session postmortem</h1>");
    expect(html).toContain("<h2>Fix</h2>");
    expect(html).toContain("<li>one <code>x()</code></li>");
  });

  const cases: { name: string; source: string; absent: string[]; present: string[] }[] = [
    {
      name: "raw HTML blocks are text",
      source: '<script>alert(1)</script>\n\n<div onclick="x()">hi</div>',
      absent: ["<script", "<div"],
      present: ["&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;div onclick="],
    },
    {
      name: "inline HTML is text",
      source: "before <img src=x onerror=alert(1)> after",
      absent: ["<img"],
      present: ["&lt;img src=x onerror=alert(1)&gt;"],
    },
    {
      name: "javascript: links are not links",
      source: "[click](javascript:alert(1)) [b](JavaScript:alert(1))",
      absent: ["<a", "href"],
      present: ["[click](javascript:alert(1))"],
    },
    {
      name: "data: and file: links are not links",
      source: "[d](data:text/html;base64,PHNjcmlwdD4=) [f](file:///etc/passwd)",
      absent: ["<a", "href"],
      present: [],
    },
    {
      name: "relative links are not links",
      source: "[home](index.html) [top](#x)",
      absent: ["<a", "href"],
      present: [],
    },
    {
      name: "web links open in a new window",
      source: "[site](https://example.com/a?b=1&c=2)",
      absent: [],
      present: [
        '<a href="https://example.com/a?b=1&amp;c=2" target="_blank" rel="noopener noreferrer">site</a>',
      ],
    },
    {
      name: "images become links named by their text",
      source: '![a "shot"](https://example.com/s.png)',
      absent: ["<img"],
      present: [
        '<a href="https://example.com/s.png" target="_blank" rel="noopener noreferrer">a &quot;shot&quot;</a>',
      ],
    },
    {
      name: "images with a refused source stay text",
      source: "![x](javascript:alert(1))",
      absent: ["<img", "<a"],
      present: [],
    },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const html = renderMarkdown(c.source);
      for (const a of c.absent) expect(html).not.toContain(a);
      for (const p of c.present) expect(html).toContain(p);
    });
  }
});
