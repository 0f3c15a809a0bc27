// "Coding agents": whose typed prompts are logged (every agent found, each with its own switch
// and the time of its last prompt), and how Claude Code and Codex reach the log through
// Quietpad's MCP server, with each registration ready to copy.
import { Check, Copy } from "lucide-preact";
import type { AgentListing } from "../../commands";
import { Section, SwitchRow } from "./Section";
import { mcpRegistrations } from "./settings";
import { lastPromptText, useAgents } from "./useAgents";
import type { SettingsActions } from "./useSettingsActions";

export interface AgentsSectionProps {
  actions: SettingsActions;
}

interface SnippetProps {
  name: string;
  label: string;
  text: string;
  copied: boolean;
  onCopy(name: string, text: string): void;
}

function Snippet({ name, label, text, copied, onCopy }: SnippetProps) {
  return (
    <div class="settings-snippet" data-snippet={name}>
      <pre class="settings-snippet-text" aria-label={label}>
        <code>{text}</code>
      </pre>
      <button
        type="button"
        class="btn btn-quiet btn-sm settings-copy"
        aria-label={`Copy ${label}`}
        title="Copy"
        onClick={() => onCopy(name, text)}
      >
        {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
        <span>{copied ? "Copied" : "Copy"}</span>
      </button>
    </div>
  );
}

interface PromptAgentsProps {
  agents: AgentListing[] | null;
  setEnabled(id: string, enabled: boolean): void;
}

function PromptAgents({ agents, setEnabled }: PromptAgentsProps) {
  if (agents === null) return <p class="settings-ai-text">Loading…</p>;
  const found = agents.filter((a) => a.found);
  const missing = agents.filter((a) => !a.found).map((a) => a.name);
  return (
    <>
      {found.length === 0 && (
        <p class="settings-ai-text" data-agents-none>
          No coding agent found on this machine.
        </p>
      )}
      {found.map((a) => (
        <SwitchRow
          key={a.id}
          name={`agent-${a.id}`}
          title={a.name}
          description={lastPromptText(a.lastPrompt)}
          label={`Log prompts typed into ${a.name}`}
          on={a.enabled}
          onToggle={(on) => setEnabled(a.id, on)}
        />
      ))}
      {missing.length > 0 && (
        <p class="settings-ai-text settings-agent-or" data-agents-missing>
          Not found here: {missing.join(", ")}.
        </p>
      )}
    </>
  );
}

export function AgentsSection({ actions }: AgentsSectionProps) {
  const { agents, setEnabled, executable, copied, copy: onCopy } = useAgents(actions);
  const r = executable === null ? null : mcpRegistrations(executable);
  return (
    <Section title="Coding agents">
      <div class="panel settings-panel settings-agent-prompts">
        <p class="settings-ai-text">
          The prompts you type into these coding agents are logged word for word as notes of the
          project you typed them in, read from each agent's own session logs on this machine.
        </p>
        <PromptAgents agents={agents} setEnabled={setEnabled} />
      </div>
      <div class="panel settings-panel settings-ai settings-agents">
        <p class="settings-ai-text">
          Coding agents such as Claude Code and Codex can read and write your log through Quietpad's
          MCP server: the agent starts Quietpad with <code class="settings-code">--qtpd-mcp</code>{" "}
          and talks to it over standard input and output, on this machine only. Register it once
          with the agent you use.
        </p>
        {r === null ? (
          <p class="settings-ai-text">Loading…</p>
        ) : (
          <>
            <h3 class="settings-agent-heading">Claude Code</h3>
            <Snippet
              name="claude"
              label="the Claude Code command"
              text={r.claude}
              copied={copied === "claude"}
              onCopy={onCopy}
            />
            <h3 class="settings-agent-heading">Codex</h3>
            <Snippet
              name="codex"
              label="the Codex command"
              text={r.codex}
              copied={copied === "codex"}
              onCopy={onCopy}
            />
            <p class="settings-ai-text settings-agent-or">
              or add this table to <code class="settings-code">~/.codex/config.toml</code>:
            </p>
            <Snippet
              name="codex-toml"
              label="the Codex configuration table"
              text={r.codexToml}
              copied={copied === "codex-toml"}
              onCopy={onCopy}
            />
          </>
        )}
      </div>
    </Section>
  );
}
