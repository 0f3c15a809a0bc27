// For the tests that open the settings view.
import { render } from "preact";
import { act } from "preact/test-utils";
import { SettingsView } from "./SettingsView";

/** Draws the settings view into `root` with no folders, in the light theme. */
export function drawSettings(root: HTMLElement) {
  act(() =>
    render(
      <SettingsView
        folders={[]}
        onFoldersChanged={() => {}}
        theme="light"
        onThemeChange={() => {}}
      />,
      root,
    ),
  );
}
