// Runs Ruff's lint rules over the Python files given as arguments and prints each finding as
// "file:line:column: code message"; exits 1 when there is any. Ruff comes as its WebAssembly
// build from npm, since Debian 12 does not package it.
import { readFileSync } from "node:fs";
import { PositionEncoding, Workspace } from "@astral-sh/ruff-wasm-nodejs";

// Ruff's own default rules (pyflakes and the error classes of pycodestyle; the WebAssembly build
// alone would enable many more) at the line length the harness is written to.
const workspace = new Workspace(
  { "line-length": 100, lint: { select: ["E4", "E7", "E9", "F"] } },
  PositionEncoding.Utf16,
);

let findings = 0;
for (const file of process.argv.slice(2)) {
  for (const d of workspace.check(readFileSync(file, "utf8"))) {
    findings++;
    const { row, column } = d.start_location;
    console.log(`${file}:${row}:${column}: ${d.code ?? "syntax"} ${d.message}`);
  }
}
process.exit(findings ? 1 : 0);
