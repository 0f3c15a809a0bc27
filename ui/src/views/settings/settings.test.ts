import { describe, expect, it } from "vitest";
import {
  checkLine,
  kNoOutputFolder,
  mcpRegistrations,
  outputFolderRow,
  serverChoices,
  statusWord,
  themeRow,
  trimAiConfig,
} from "./settings";

describe("trimAiConfig", () => {
  it("removes white space around every field and keeps what is inside", () => {
    expect(
      trimAiConfig({
        endpoint: "  http://127.0.0.1:8080 \n",
        model: "\tqwen 2.5 ",
        visionEndpoint: "   ",
        visionModel: "",
      }),
    ).toEqual({
      endpoint: "http://127.0.0.1:8080",
      model: "qwen 2.5",
      visionEndpoint: "",
      visionModel: "",
    });
  });
});

describe("outputFolderRow", () => {
  const cases: [string | null, { text: string; button: string }][] = [
    [null, { text: kNoOutputFolder, button: "Choose…" }],
    ["/home/me/Documents", { text: "/home/me/Documents", button: "Change" }],
  ];
  for (const [folder, want] of cases) {
    it(String(folder), () => expect(outputFolderRow(folder)).toEqual(want));
  }
});

describe("statusWord", () => {
  const cases: [string, string][] = [
    ["connected", "Connected"],
    ["disconnected", "Disconnected"],
    ["", ""],
    ["x", "X"],
  ];
  for (const [status, want] of cases) {
    it(JSON.stringify(status), () => expect(statusWord(status)).toBe(want));
  }
});

describe("themeRow", () => {
  it("offers the other theme", () => {
    expect(themeRow("dark")).toEqual({ description: "Dark", button: "Switch to light" });
    expect(themeRow("light")).toEqual({ description: "Light", button: "Switch to dark" });
  });
});

describe("mcpRegistrations", () => {
  it("names the executable as it stands when it needs no quoting", () => {
    expect(mcpRegistrations("/usr/bin/quietpad")).toEqual({
      claude: "claude mcp add quietpad -- /usr/bin/quietpad --qtpd-mcp",
      codex: "codex mcp add quietpad -- /usr/bin/quietpad --qtpd-mcp",
      codexToml: '[mcp_servers.quietpad]\ncommand = "/usr/bin/quietpad"\nargs = ["--qtpd-mcp"]',
    });
  });

  const cases: [string, string, string][] = [
    ["/home/a b/quietpad", "'/home/a b/quietpad'", '"/home/a b/quietpad"'],
    ["/opt/it's/quietpad", "'/opt/it'\\''s/quietpad'", '"/opt/it\'s/quietpad"'],
    ['/opt/"q"\\bin/quietpad', "'/opt/\"q\"\\bin/quietpad'", '"/opt/\\"q\\"\\\\bin/quietpad"'],
    ["/opt/$HOME/quietpad", "'/opt/$HOME/quietpad'", '"/opt/$HOME/quietpad"'],
    ["/opt/tab\there", "'/opt/tab\there'", '"/opt/tab\\u0009here"'],
  ];
  it.each(cases)("quotes %j for the shell and for TOML", (path, shell, toml) => {
    const r = mcpRegistrations(path);
    expect(r.claude).toBe(`claude mcp add quietpad -- ${shell} --qtpd-mcp`);
    expect(r.codex).toBe(`codex mcp add quietpad -- ${shell} --qtpd-mcp`);
    expect(r.codexToml.split("\n")[1]).toBe(`command = ${toml}`);
  });
});

describe("model servers found", () => {
  it("offers one choice per listed model, or the server alone when it lists none", () => {
    expect(
      serverChoices([
        { kind: "Ollama", endpoint: "http://127.0.0.1:11434", models: ["llama3:8b", "qwen:7b"] },
        { kind: "vLLM", endpoint: "http://127.0.0.1:8000", models: [] },
      ]),
    ).toEqual([
      { label: "Ollama: llama3:8b", endpoint: "http://127.0.0.1:11434", model: "llama3:8b" },
      { label: "Ollama: qwen:7b", endpoint: "http://127.0.0.1:11434", model: "qwen:7b" },
      { label: "vLLM at http://127.0.0.1:8000", endpoint: "http://127.0.0.1:8000", model: "" },
    ]);
    expect(serverChoices([])).toEqual([]);
  });

  it("says the verdict, the time, and the model taken from the list", () => {
    const check = {
      verdict: "works" as const,
      message: "Works: the model drafted an entry.",
      detail: "",
      milliseconds: 1234,
      model: "llama3:8b",
      modelFromList: true,
    };
    expect(checkLine(check)).toBe(
      "Works: the model drafted an entry. (1.2 s) No model is set, so the server's first model, " +
        "llama3:8b, was used.",
    );
    expect(checkLine({ ...check, modelFromList: false, milliseconds: 80 })).toBe(
      "Works: the model drafted an entry. (0.1 s)",
    );
  });
});
