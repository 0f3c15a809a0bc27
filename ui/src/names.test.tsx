// @vitest-environment happy-dom
// The page shows each thing by its one name from names.json (the doctor's advice is built from
// the same file): the views, the settings' sections in their order, what is captured.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { Sidebar } from "./app/Sidebar";
import { fakeWindowCore, settle } from "./lib/fake_window";
import { kCaptureNames, kControlNames, kSectionNames, kViewNames, settingsPlace } from "./names";
import { CaptureStep } from "./views/onboarding/CaptureStep";
import { kOpening } from "./views/settings/opening_fixture";
import { drawSettings } from "./views/settings/draw_settings";

describe("one name for each thing", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });
  const texts = (css: string) => [...root.querySelectorAll(css)].map((e) => e.textContent?.trim());

  it("the sidebar names the views", () => {
    act(() =>
      render(
        <Sidebar current="home" collapsed={false} onNavigate={() => {}} onToggle={() => {}} />,
        root,
      ),
    );
    const labels = texts(".sidebar__label");
    for (const name of Object.values(kViewNames)) expect(labels).toContain(name);
  });

  it("the settings show every section by its name, in the list's order, and its controls", async () => {
    fakeWindowCore(kOpening);
    drawSettings(root);
    await settle();
    expect(texts(".settings-section-heading")).toEqual(Object.values(kSectionNames));
    const triggers = root.querySelector(`section[aria-label="${kSectionNames.triggers}"]`)!;
    const rows = [...triggers.querySelectorAll(".settings-row-title")].map((e) => e.textContent);
    for (const name of [kCaptureNames.manual, kCaptureNames.commits]) expect(rows).toContain(name);
    // The agents have a section of their own, one switch an agent.
    expect(root.querySelector(`section[aria-label="${kSectionNames.agents}"]`)).not.toBeNull();
    const buttons = texts("button");
    expect(buttons).toContain(kControlNames.addProject);
    expect(buttons).toContain(kControlNames.findServers);
  });

  it("onboarding names what it captures as the settings do", async () => {
    fakeWindowCore({ get_capture_defaults: () => null });
    act(() => render(<CaptureStep onContinue={() => {}} />, root));
    await settle();
    const titles = texts(".onboarding-source__title");
    expect(titles).toContain(kCaptureNames.commits);
    expect(titles).toContain(kCaptureNames.agentPrompts);
  });

  it("writes a place in the settings with the section's name", () => {
    expect(settingsPlace("ai")).toBe("Settings → AI provider");
    expect(settingsPlace("outputFolder")).toBe("Settings → Output folder");
  });
});
