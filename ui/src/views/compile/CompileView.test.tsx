// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
import { CompileView } from "./CompileView";

const kEntry = (title: string) => ({
  id: `entry-001-${title}`,
  timestamp: "2026-07-01T09:00:00+02:00",
  tag: "note",
  title,
  summary: "s",
  markdownPath: `/d/${title}.md`,
});

/** A core with one session a day on 2026-06-28 and 2026-07-01, and no model. */
function core(extra: Record<string, Answer> = {}) {
  return fakeWindowCore({
    read_session: (a) => [kEntry((a as { date: string }).date)],
    list_sessions: () => [{ sessionId: "session-01", entryCount: 1 }],
    list_session_dates: () => ["2026-07-01", "2026-06-28", "2026-06-01"],
    ai_compile: (a) => `# ${(a as { range: string }).range} document`,
    ...extra,
  });
}

describe("the compile view", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  const show = () =>
    act(() =>
      render(
        <CompileView project="shop" date="2026-07-01" sessionId="session-01" onBack={() => {}} />,
        root,
      ),
    );
  const button = (text: string) =>
    [...root.querySelectorAll("button")].find((b) => b.textContent?.trim() === text)!;
  const click = async (text: string) => {
    act(() => button(text).click());
    await settle();
  };
  const filled = () =>
    [...root.querySelectorAll(".rv-sub__controls .btn-primary")].map((b) => b.textContent);
  const heading = () => root.querySelector("h1")!.textContent;

  it.each([
    {
      range: "This session",
      word: "session",
      heading: "compile: 2026-07-01 / session-01",
      covers: "This session: 2026-07-01 / session-01, 1 entry",
      entries: 1,
    },
    {
      range: "This day",
      word: "day",
      heading: "compile: 2026-07-01 / every session",
      covers: "This day: 2026-07-01 / every session, 1 entry",
      entries: 1,
    },
    {
      range: "This week",
      word: "week",
      heading: "compile: 2026-06-25 – 2026-07-01",
      covers: "This week: 2026-06-25 – 2026-07-01, 2 entries",
      entries: 2,
    },
  ])("$range: the range lit, the header and the document follow it", async (c) => {
    const calls = core();
    show();
    expect(heading()).toBe("compile: 2026-07-01 / session-01");
    await click(c.range);
    expect(filled()).toEqual([c.range]);
    expect(button(c.range).getAttribute("aria-pressed")).toBe("true");
    expect(heading()).toBe(c.heading);
    expect(root.querySelector(".rv-doc__covers")!.textContent).toBe(c.covers);
    expect(root.querySelector("article h1")!.textContent).toBe(`${c.word} document`);
    const compiled = calls.filter((x) => x.cmd === "ai_compile").map((x) => x.args);
    expect(compiled).toHaveLength(1);
    expect(compiled[0]).toMatchObject({ range: c.word });
    expect((compiled[0] as { entries: string[] }).entries).toHaveLength(c.entries);
  });

  it("with no output folder, offers to choose one and exports there", async () => {
    let folder: string | null = null;
    const calls = core({
      get_output_folder: () => folder,
      shell_pick_folder: () => "/home/me/exports",
      set_output_folder: (a) => {
        folder = (a as { path: string }).path;
        return null;
      },
      export_document: (a) => `${folder}/${(a as { filename: string }).filename}`,
    });
    show();
    await click("This week");
    await click("Export as .md");
    expect(calls.some((c) => c.cmd === "export_document")).toBe(false);
    const status = () => root.querySelector(".rv-export [role=status]")!.textContent;
    expect(status()).toBe(
      "No output folder yet: choose where exported documents go.Choose folder and export",
    );

    await click("Choose folder and export");
    expect(calls.find((c) => c.cmd === "shell_pick_folder")?.args).toEqual({
      title: "Choose where Quietpad exports documents",
    });
    expect(folder).toBe("/home/me/exports");
    expect(status()).toBe("Saved to /home/me/exports/quietpad-week-2026-07-01-session-01.md");

    // A second export goes straight to the folder.
    await click("Export as .md");
    expect(calls.filter((c) => c.cmd === "shell_pick_folder")).toHaveLength(1);
    expect(calls.filter((c) => c.cmd === "export_document")).toHaveLength(2);
  });

  const offers: { name: string; pick: Answer; store: Answer; want: string }[] = [
    {
      name: "a closed picker keeps the offer",
      pick: () => null,
      store: () => null,
      want: "No output folder yet: choose where exported documents go.Choose folder and export",
    },
    {
      name: "a folder that cannot be used says why",
      pick: () => "/nope",
      store: () => Promise.reject("Selected path is not a directory"),
      want: "Selected path is not a directory",
    },
  ];
  it.each(offers)("$name", async (c) => {
    const calls = core({
      get_output_folder: () => null,
      shell_pick_folder: c.pick,
      set_output_folder: c.store,
      export_document: () => "/never",
    });
    show();
    await click("This session");
    await click("Export as .md");
    await click("Choose folder and export");
    expect(root.querySelector(".rv-export [role=status]")!.textContent).toBe(c.want);
    expect(calls.some((x) => x.cmd === "export_document")).toBe(false);
  });

  it("shows an export's failure in place", async () => {
    core({
      get_output_folder: () => "/gone",
      export_document: () => Promise.reject("Cannot write /gone: No such file or directory"),
    });
    show();
    await click("This session");
    await click("Export as .md");
    expect(root.querySelector(".rv-export .rv-error")!.textContent).toBe(
      "Cannot write /gone: No such file or directory",
    );
  });
});
