// The official MCP TypeScript SDK client against `quietpad --qtpd-mcp`: the server is started by
// the SDK's stdio transport inside a watched git repository of a scratch HOME, then the tools are
// listed and called as an agent would.
//
//   QUIETPAD_EXE=path/to/quietpad node --test sdk_client.test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { once } from "node:events";
import { createServer } from "node:http";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const exe = process.env.QUIETPAD_EXE;

// A scratch HOME with the settings file watching one repository, "shop", holding one commit, and
// the model server at `endpoint` when one is given.
function makeHome(endpoint) {
  const home = mkdtempSync(join(tmpdir(), "qtpd-mcp-sdk-"));
  const repo = join(home, "code", "shop");
  mkdirSync(join(repo, "src"), { recursive: true });
  const gitEnv = { ...process.env, HOME: home, GIT_CONFIG_NOSYSTEM: "1" };
  const git = (...args) => execFileSync("git", ["-C", repo, ...args], { env: gitEnv });
  git("init", "-q", "-b", "main");
  git("config", "user.name", "Test Developer");
  git("config", "user.email", "dev@example.com");
  writeFileSync(join(repo, "README"), "hello\n");
  git("add", "README");
  git("commit", "-q", "-m", "initial");
  mkdirSync(join(home, ".config", "QTPD"), { recursive: true });
  writeFileSync(
    join(home, ".config", "QTPD", "config.json"),
    JSON.stringify({
      watchedFolders: [repo],
      ...(endpoint && {
        ai: { endpoint, model: "test-model", visionEndpoint: "", visionModel: "" },
      }),
    }),
  );
  return { home, repo };
}

// The SDK's stdio transport starting the server in the repository of `home`.
function serverTransport(home, repo) {
  return new StdioClientTransport({
    command: exe,
    args: ["--qtpd-mcp"],
    cwd: join(repo, "src"),
    env: {
      PATH: process.env.PATH ?? "/usr/bin:/bin",
      HOME: home,
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_DATA_HOME: join(home, ".local", "share"),
      XDG_DESKTOP_DIR: join(home, "Desktop"),
      GIT_CONFIG_NOSYSTEM: "1",
    },
    stderr: "pipe",
  });
}

// A chat-completions server on 127.0.0.1 that holds every request until the test releases it, so
// the test knows a call is waiting on the model without waiting any fixed time.
async function heldModelServer() {
  const held = [];
  const arrivals = [];
  const server = createServer((request, response) => {
    request.resume();
    const entry = { response, closed: once(response, "close") };
    held.push(entry);
    arrivals.shift()?.(entry);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    // The next request to arrive (or the one that has arrived and was not yet taken).
    nextRequest() {
      const waiting = held.find((entry) => !entry.taken);
      if (waiting) {
        waiting.taken = true;
        return Promise.resolve(waiting);
      }
      return new Promise((resolve) =>
        arrivals.push((entry) => {
          entry.taken = true;
          resolve(entry);
        }),
      );
    },
    release(entry, draft) {
      const content = JSON.stringify(draft);
      entry.response.writeHead(200, { "Content-Type": "application/json" });
      entry.response.end(
        JSON.stringify({
          object: "chat.completion",
          choices: [{ index: 0, message: { role: "assistant", content }, finish_reason: "stop" }],
        }),
      );
    },
    close() {
      server.closeAllConnections();
      server.close();
    },
  };
}

function textOf(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  return result.content[0].text;
}

test("the SDK client lists the tools, searches the log and creates a card", async (t) => {
  assert.ok(exe, "QUIETPAD_EXE must name the executable");
  const { home, repo } = makeHome();
  t.after(() => rmSync(home, { recursive: true, force: true }));

  const transport = serverTransport(home, repo);
  let stderr = "";
  transport.stderr?.on("data", (chunk) => (stderr += chunk));
  const client = new Client({ name: "quietpad-sdk-test", version: "1.0.0" });
  await client.connect(transport);
  t.after(() => client.close());

  assert.deepEqual(client.getServerVersion(), {
    name: "quietpad",
    title: "Quietpad",
    version: "1.1.0",
  });
  assert.match(client.getInstructions() ?? "", /search_log/);

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((tool) => tool.name).sort(), [
    "add_note",
    "create_task",
    "list_projects",
    "list_tasks",
    "move_task",
    "read_log",
    "report",
    "search_log",
    "update_task",
  ]);
  for (const tool of tools) assert.equal(tool.inputSchema.type, "object", tool.name);

  const note = await client.callTool({
    name: "add_note",
    arguments: { note: "Switched the checkout to the Stripe sandbox" },
  });
  assert.equal(note.isError, false, textOf(note));

  const found = await client.callTool({
    name: "search_log",
    arguments: { query: "stripe SANDBOX" },
  });
  assert.equal(found.isError, false);
  const hits = textOf(found);
  assert.match(hits, /^1 entry in project shop matches "stripe SANDBOX"/);
  // A note drafted without a model keeps the note's tag.
  assert.match(hits, /\[note\] Switched the checkout to the Stripe sandbox/);
  assert.match(hits, /## \d{4}-\d{2}-\d{2} · session-01 · entry-001-[0-9a-z]{4,16}-note/);

  const created = await client.callTool({
    name: "create_task",
    arguments: { title: "Remove the sandbox keys", tag: "chore" },
  });
  assert.equal(created.isError, false, textOf(created));
  const id = /^id: (task-\d+)$/m.exec(textOf(created))?.[1];
  assert.ok(id, textOf(created));
  const board = JSON.parse(
    readFileSync(join(home, "Desktop", "Quietpad Data", "shop", "tasks.json"), "utf8"),
  );
  assert.equal(board.length, 1);
  assert.equal(board[0].id, id);
  assert.equal(board[0].title, "Remove the sandbox keys");
  assert.equal(board[0].column, "todo");
  assert.equal(board[0].source, "ai");

  // A tool's own failure reaches the client as a result it can read, not as an exception.
  const unknown = await client.callTool({
    name: "search_log",
    arguments: { query: "x", project: "nope" },
  });
  assert.equal(unknown.isError, true);
  assert.match(textOf(unknown), /Unknown project "nope"/);

  await client.close();
  assert.equal(stderr, "");
});

test("ping and search_log are answered while add_note waits on the model; an aborted add_note is cancelled", async (t) => {
  assert.ok(exe, "QUIETPAD_EXE must name the executable");
  const model = await heldModelServer();
  t.after(() => model.close());
  const { home, repo } = makeHome(model.url);
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const transport = serverTransport(home, repo);
  let stderr = "";
  transport.stderr?.on("data", (chunk) => (stderr += chunk));
  const client = new Client({ name: "quietpad-sdk-test", version: "1.0.0" });
  await client.connect(transport);
  t.after(() => client.close());

  let noteSettled = false;
  const note = client
    .callTool({ name: "add_note", arguments: { note: "Moved the cache to Redis" } })
    .finally(() => (noteSettled = true));
  const drafting = await model.nextRequest();

  // The model has not answered yet, and these are answered all the same.
  assert.deepEqual(await client.ping(), {});
  const found = await client.callTool({ name: "search_log", arguments: { query: "redis" } });
  assert.equal(found.isError, false, textOf(found));
  assert.match(textOf(found), /No entries in project shop match "redis"/);
  assert.equal(noteSettled, false);

  model.release(drafting, { tag: "decision", title: "Cache moved to Redis", summary: "Why." });
  const written = await note;
  assert.equal(written.isError, false, textOf(written));
  assert.match(textOf(written), /^title: Cache moved to Redis$/m);

  // The SDK sends notifications/cancelled for an aborted call; the server stops waiting on the
  // model (its connection to the model server closes) and the client goes on.
  const abort = new AbortController();
  const dropped = client.callTool(
    { name: "add_note", arguments: { note: "Never mind" } },
    undefined,
    { signal: abort.signal },
  );
  const abandoned = await model.nextRequest();
  abort.abort("the user changed their mind");
  await assert.rejects(dropped);
  await abandoned.closed;
  assert.deepEqual(await client.ping(), {});
  const day = await client.callTool({ name: "read_log", arguments: {} });
  assert.match(textOf(day), /Cache moved to Redis/);
  assert.doesNotMatch(textOf(day), /Never mind/);

  await client.close();
  assert.equal(stderr, "");
});
