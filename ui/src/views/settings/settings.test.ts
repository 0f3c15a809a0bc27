import { describe, expect, it } from "vitest";
import {
  agentSourceOptions,
  kNoOutputFolder,
  outputFolderRow,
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

describe("agentSourceOptions", () => {
  it("lists the three sources for a known value", () => {
    expect(agentSourceOptions("codex").map((o) => o.value)).toEqual([
      "none",
      "claude-code",
      "codex",
    ]);
  });

  it("adds a stored word that is none of them", () => {
    expect(agentSourceOptions("cursor").map((o) => o.value)).toEqual([
      "none",
      "claude-code",
      "codex",
      "cursor",
    ]);
  });
});
