// "Privacy": secrets are replaced before anything is written, sent to the model or handed to an
// agent. The switch, the user's own patterns and allow list, today's count, and a pass over the
// log written before.
import { kSectionNames } from "../../names";
import { Section, SwitchRow } from "./Section";
import { countsByKind } from "./privacy";
import { usePrivacy } from "./usePrivacy";

const kShownFindings = 50;

export function PrivacySection() {
  const p = usePrivacy();
  const privacy = p.privacy;
  const on = privacy?.redaction ?? true;
  const counts = privacy === null ? [] : countsByKind(privacy.today);
  const canSave = p.dirty && p.problems.size === 0 && !p.busy;

  return (
    <Section title={kSectionNames.privacy}>
      <div class="panel settings-panel settings-privacy">
        <SwitchRow
          name="redaction"
          title="Replace secrets"
          description="API keys, tokens, passwords and private keys become “[redacted: kind]” in the log, in what the model server is sent and in what coding agents read. The changes of files such as .env are left out."
          on={on}
          disabled={privacy === null || p.busy}
          onToggle={p.setRedaction}
        />
        {!on && (
          <p class="settings-privacy-off" role="alert">
            Redaction is off. Secrets in failing commands, diffs (.env files included), prompts,
            browser errors and notes are now written to the log files as they are, sent to the model
            server as they are, and handed to coding agents that read the log.
          </p>
        )}

        <label class="settings-privacy-label" for="privacy-patterns">
          Your own patterns: one regular expression a line; with a group, only the group is replaced
        </label>
        <textarea
          id="privacy-patterns"
          class="input settings-privacy-list"
          rows={3}
          spellcheck={false}
          value={p.patternsDraft}
          onInput={(e) => p.editPatterns(e.currentTarget.value)}
        />
        {p.problems.size > 0 && (
          <ul class="settings-privacy-problems" aria-label="Pattern errors">
            {[...p.problems].map(([line, problem]) => (
              <li key={line}>
                Line {line}: {problem}
              </li>
            ))}
          </ul>
        )}

        <label class="settings-privacy-label" for="privacy-allowed">
          Allowed: texts never replaced, one a line (a test key your fixtures use)
        </label>
        <textarea
          id="privacy-allowed"
          class="input settings-privacy-list"
          rows={2}
          spellcheck={false}
          value={p.allowedDraft}
          onInput={(e) => p.editAllowed(e.currentTarget.value)}
        />
        <div class="settings-privacy-actions">
          <button type="button" class="btn btn-sm btn-primary" disabled={!canSave} onClick={p.save}>
            Save patterns
          </button>
        </div>

        <h3 class="settings-agent-heading">Today</h3>
        {counts.length === 0 ? (
          <p class="settings-ai-text" data-privacy="today">
            No secrets replaced today.
          </p>
        ) : (
          <ul class="settings-privacy-counts" data-privacy="today">
            {counts.map(([kind, n]) => (
              <li key={kind}>
                <span>{kind}</span>
                <span class="settings-privacy-count">{n}</span>
              </li>
            ))}
          </ul>
        )}

        <h3 class="settings-agent-heading">The log written before</h3>
        <p class="settings-ai-text">
          Look for secrets in every entry and board, then replace them where they stand. Each file
          is rewritten whole or not at all.
        </p>
        <div class="settings-privacy-actions">
          <button
            type="button"
            class="btn btn-sm btn-outline"
            disabled={p.busy}
            onClick={() => p.scanLog(true)}
          >
            Find secrets in the log
          </button>
          {p.scan !== null && p.scanWasDry && p.scan.found.length > 0 && (
            <button
              type="button"
              class="btn btn-sm btn-primary"
              disabled={p.busy}
              onClick={() => p.scanLog(false)}
            >
              Replace them
            </button>
          )}
        </div>
        {p.scan !== null && (
          <div class="settings-privacy-scan" data-privacy="scan">
            <p class="settings-ai-text">
              {p.scanWasDry
                ? p.scan.found.length === 0
                  ? "No secrets found in the log."
                  : `${p.scan.found.length} found; nothing changed yet.`
                : `${p.scan.found.length} replaced in ${p.scan.filesChanged} files.`}
            </p>
            {p.scanWasDry && p.scan.found.length > 0 && (
              <ul class="settings-privacy-found">
                {p.scan.found.slice(0, kShownFindings).map((f) => (
                  <li key={`${f.file}:${f.line}:${f.kind}`}>
                    <code>
                      {f.file}:{f.line}
                    </code>{" "}
                    {f.kind}
                  </li>
                ))}
              </ul>
            )}
          </div>
        )}
        {p.error !== null && (
          <p class="settings-error" role="alert">
            {p.error}
          </p>
        )}
      </div>
    </Section>
  );
}
