// "Browser extension": the native messaging host's registration, the connection status and each
// browser with the host it finds, then the extension's install help.
import { browsersToShow, hostState } from "../extension/browsers";
import { ExtensionInstallHelp } from "./ExtensionInstallHelp";
import { Row, Section } from "./Section";
import { statusWord } from "./settings";
import { useExtension } from "./useExtension";
import type { SettingsActions } from "./useSettingsActions";

export interface ExtensionSectionProps {
  actions: SettingsActions;
}

export function ExtensionSection({ actions }: ExtensionSectionProps) {
  const { hostInstalled, status, browsers, toggleHost: onToggleHost } = useExtension(actions);
  const connected = status === "connected";
  return (
    <Section title="Browser extension">
      <div class="panel settings-panel">
        <Row
          name="native-host"
          title="Native messaging host"
          description="Lets the Quietpad extension trigger captures — no network ports involved"
        >
          <button type="button" class="btn btn-quiet btn-sm" onClick={onToggleHost}>
            {hostInstalled ? "Uninstall" : "Install"}
          </button>
        </Row>
        <Row name="connection" title="Connection">
          <span class="settings-status" data-status={status}>
            <span class={`dot${connected ? " dot-on" : ""}`} />
            <span>{statusWord(status)}</span>
          </span>
        </Row>
        {browsersToShow(browsers).map((browser) => (
          <Row
            key={browser.id}
            name={`browser-${browser.id}`}
            title={browser.sandbox ? `${browser.name} (${browser.sandbox})` : browser.name}
            description={browser.manifest || undefined}
          >
            <span class="settings-status" data-host={browser.host}>
              <span class={`dot${browser.host !== "none" ? " dot-on" : ""}`} />
              <span>{hostState(browser)}</span>
            </span>
          </Row>
        ))}
      </div>
      <ExtensionInstallHelp />
    </Section>
  );
}
