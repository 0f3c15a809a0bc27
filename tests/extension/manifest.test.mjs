// The extension's manifest against the app: the ids its key and its Firefox settings give are the
// ones the native host allows, one background serves both browser families, its access stays on
// the two local hosts, and the constants the content script has to repeat (it cannot import)
// still match.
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

test("Firefox's add-on id is the one the native host allows", () => {
  assert.equal(manifest.browser_specific_settings.gecko.id, cppConstant("kFirefoxAddonId"));
  assert.equal(manifest.browser_specific_settings.gecko.strict_min_version, "128.0");
});

test("one background script serves as Chrome's service worker and Firefox's event page", () => {
  assert.deepEqual(manifest.background, {
    service_worker: "background.js",
    scripts: ["background.js"],
    type: "module",
  });
  // Chrome takes a manifest with both keys from version 121 on.
  assert.ok(Number(manifest.minimum_chrome_version) >= 121);
});

test("access is limited to http on localhost and 127.0.0.1", () => {
  const hosts = ["http://localhost/*", "http://127.0.0.1/*"];
  assert.deepEqual(manifest.host_permissions, hosts);
  assert.deepEqual([...manifest.permissions].sort(), ["activeTab", "nativeMessaging", "storage"]);
  assert.equal(manifest.optional_permissions, undefined);
  assert.equal(manifest.optional_host_permissions, undefined);
  assert.equal(manifest.externally_connectable, undefined);
  // The popup asks for the same origins where the browser has not granted them.
  const asked = /kWatchedOrigins = (\[[^\]]*\]);/.exec(read("extension/lib/browser_api.js"));
  assert.deepEqual(JSON.parse(asked[1]), hosts);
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
