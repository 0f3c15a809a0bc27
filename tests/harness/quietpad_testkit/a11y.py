"""Accessibility checks of a driven page with axe-core (the page's npm devDependency).

The script is put into the page through WebDriver's execute endpoint, which runs whatever the
page's Content-Security-Policy says about inline script, and is kept there until the next load.
"""

import os

from .waits import Failure

# The page's axe-core, installed by npm in the page's folder.
AXE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "ui",
                          "node_modules", "axe-core", "axe.min.js")

# The impacts a check fails on.
FAILING_IMPACTS = ("serious", "critical")

RUN = """
const [impacts, done] = arguments;
axe.run(document, {resultTypes: ['violations']}).then(
    (results) => done({violations: results.violations
        .filter((v) => impacts.includes(v.impact))
        .map((v) => ({id: v.id, impact: v.impact, help: v.help,
                      nodes: v.nodes.slice(0, 8).map((n) => ({
                          target: n.target.join(' '), summary: n.failureSummary}))}))}),
    (e) => done({error: String(e && e.stack || e)}));
"""


class Axe:
    """axe-core in the page of the WebDriver session `wd` (a `webdriver.WebDriver`)."""

    def __init__(self, wd, script=AXE_SCRIPT):
        self.wd = wd
        with open(script, encoding="utf-8") as f:
            self.source = f.read()

    def _inject(self):
        if self.wd.run("return typeof window.axe === 'object'"):
            return
        self.wd.run(self.source + "\nreturn true;")
        if not self.wd.run("return typeof window.axe === 'object'"):
            raise Failure("axe-core did not load into the page")

    def violations(self, impacts=FAILING_IMPACTS):
        """The rules the page breaks now with one of `impacts`, each with up to eight of the
        elements that break it."""
        self._inject()
        result = self.wd.run_async(RUN, list(impacts))
        if "error" in result:
            raise Failure(f"axe-core failed: {result['error']}")
        return result["violations"]


def describe(violations):
    """The violations as lines of text, one rule and its elements at a time."""
    lines = []
    for v in violations:
        lines.append(f"{v['impact']} {v['id']}: {v['help']}")
        for n in v["nodes"]:
            summary = " ".join((n.get("summary") or "").split())
            lines.append(f"    {n['target']}: {summary}")
    return "\n".join(lines)
