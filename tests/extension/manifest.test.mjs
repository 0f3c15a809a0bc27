// The extension's manifest against the app: the id its key gives is the one the native host
// allows, its access stays on the two local hosts, and the constants the content script has to
// repeat (it cannot import) still match.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { test } from "node:test";

import { kHostName, kMaxReportChars, kReportType } from "../../extension/lib/capture.js";

const root = new URL("../../", import.meta.url);
const read = (path) => readFileSync(new URL(path, root), "utf8");
const manifest = JSON.parse(read("extension/manifest.json"));
const hostHeader = read("src/capture/host_manifest.h");

function cppConstant(name) {
  const match = new RegExp(`${name} = "([^"]*)"`).exec(hostHeader);
  assert.ok(match, `${name} in host_manifest.h`);
  return match[1];
}

test("the key gives the id the native host allows by default", () => {
  const digest = createHash("sha256").update(Buffer.from(manifest.key, "base64")).digest("hex");
  const id = [...digest.slice(0, 32)].map((c) => String.fromCharCode(97 + parseInt(c, 16))).join("");
  assert.equal(id, cppConstant("kDefaultExtensionId"));
  assert.equal(kHostName, cppConstant("kNativeHostName"));
});

test("access is limited to http on localhost and 127.0.0.1", () => {
  const hosts = ["http://localhost/*", "http://127.0.0.1/*"];
  assert.deepEqual(manifest.host_permissions, hosts);
  assert.deepEqual([...manifest.permissions].sort(), ["activeTab", "nativeMessaging", "storage"]);
  assert.equal(manifest.optional_permissions, undefined);
  assert.equal(manifest.optional_host_permissions, undefined);
  assert.equal(manifest.externally_connectable, undefined);
  assert.deepEqual(
    manifest.content_scripts.map((s) => [s.js, s.matches, s.world ?? "ISOLATED"]),
    [
      [["content/page_errors.js"], hosts, "MAIN"],
      [["content/relay.js"], hosts, "ISOLATED"],
    ],
  );
});

test("the content scripts repeat the shared constants unchanged", () => {
  const relay = read("extension/content/relay.js");
  const pageErrors = read("extension/content/page_errors.js");
  assert.match(relay, new RegExp(`kMaxReportChars = ${kMaxReportChars};`));
  assert.match(relay, new RegExp(`kType = "${kReportType}";`));
  const event = /kEvent = "([^"]+)";/;
  assert.equal(event.exec(relay)[1], event.exec(pageErrors)[1]);
});
