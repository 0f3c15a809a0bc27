"""The reports view in the real window: a range and the projects in two clicks, the chart of
active time, the export that asks for a folder when none is set, and the model's narrative.

usage: reports_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import datetime
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import check, check_eq, main, wait_until  # noqa: E402


def local_offset():
    """The local offset as an entry's timestamp writes it ("+01:00")."""
    raw = time.strftime("%z")
    return f"{raw[:3]}:{raw[3:]}"


def last_working_day(today):
    back = {0: 3, 6: 2}.get(today.weekday(), 1)
    return today - datetime.timedelta(days=back)


def cases_for(app):
    repos = {}
    today = datetime.date.today()
    before = last_working_day(today)
    offset = local_offset()

    def entry(project, day, number, clock, tag, title, summary):
        folder = os.path.join(app.ok("get_data_root"), project, day.isoformat(), "session-01")
        os.makedirs(folder, exist_ok=True)
        name = f"entry-{number:03d}-{tag}"
        with open(os.path.join(folder, name + ".md"), "w") as f:
            f.write(f"---\nid: {name}\ntimestamp: {day.isoformat()}T{clock}:00{offset}\n"
                    f"tag: {tag}\ntitle: {title}\n---\n\n{summary}\n")

    def open_reports():
        app.click_css(".sidebar__item[data-nav='home']")
        app.find("#home")
        app.click_css(".sidebar__item[data-nav='reports']")
        app.find("#reports-view")

    def headings(level):
        return app.js(f"return [...document.querySelectorAll('.rv-markdown {level}')]"
                      ".map((h) => h.textContent)")

    def bars():
        return app.js("return [...document.querySelectorAll('.rp-chart [data-day]')].map((g) => "
                      "[g.dataset.day, g.querySelectorAll('rect').length])")

    def setup():
        for name in ("alpha", "beta"):
            repos[name] = app.git_repo(name)
            app.ok("add_watched_folder", {"path": repos[name]})
        entry("alpha", before, 1, "14:00", "bugfix", "Fix the login redirect",
              "Redirect fixed.\n\n**Commit:** `a110001`  \n**Branch:** `main`")
        entry("alpha", today, 1, "09:00", "feature", "Handle expired sessions",
              "Sessions.\n\n**Commit:** `a140001`  \n**Branch:** `main`")
        entry("alpha", today, 2, "09:20", "update", "shell command failed (exit 1): npm test",
              "npm test\n\n**Command:**\n\n```\nnpm test\n```\n\n**Exit status:** 1")
        entry("beta", today, 1, "10:00", "decision", "Keep the XML export", "Users need it.")
        app.reload()

    def the_standup_across_every_project():
        open_reports()
        wait_until("the standup", lambda: (headings("h1") or [""])[0].startswith("Standup: "))
        check_eq(headings("h2"), ["alpha", "beta", "Timesheet (hours)"], "the sections")
        days = [d[0] for d in bars()]
        check_eq((days[0], days[-1]), (before.isoformat(), today.isoformat()), "one bar a day")
        # Today alpha has one stretch (09:00 to 09:20) and beta one capture: two segments.
        check_eq(bars()[-1][1], 2, "today's bar stacks both projects")
        text = app.element_text(app.find(".rp-time"))
        check("Active time counts each stretch of captures less than 30 minutes apart" in text,
              "the method beside the figures")
        check("1 h 05 active" in text, f"the total: {text!r}")

    def two_clicks_pick_today_and_one_project():
        open_reports()
        app.click_text("Today")
        wait_until("today", lambda: (headings("h1") or [""])[0].startswith("Today: "))
        app.click_text("beta")
        wait_until("beta alone", lambda: headings("h2") == ["beta", "Timesheet (hours)"])
        check_eq(app.js("return document.querySelector('[aria-label=\"Projects\"] "
                        "[aria-pressed=\"true\"]').textContent"), "beta", "the pressed project")
        app.click_text("All projects")
        wait_until("every project", lambda: headings("h2") == ["alpha", "beta",
                                                              "Timesheet (hours)"])

    def export_asks_for_a_folder_when_none_is_set():
        out = app.plain_folder("reports-out")
        app.pick(out)
        open_reports()
        wait_until("the report", lambda: headings("h2") != [])
        app.click_text("Export as .md")
        app.wait_text("Saved to")
        check_eq(app.ok("get_output_folder"), out, "the folder picked is kept")
        name = f"quietpad-report-standup-{before.isoformat()}-to-{today.isoformat()}.md"
        report = app.ok("get_report", {"range": "standup", "projects": [], "narrative": False})
        with open(os.path.join(out, name)) as f:
            check_eq(f.read(), report["markdown"], "the exported document")
        app.pick(None)
        app.click_text("Timesheet as .csv")
        wait_until("the CSV", lambda: os.path.exists(os.path.join(out, name[:-3] + ".csv")))
        with open(os.path.join(out, name[:-3] + ".csv")) as f:
            check_eq(f.read(), report["csv"], "the exported timesheet")

    def a_narrative_from_the_model_above_the_report():
        model = app.fake_model("### Done\n\n- Fixed the login redirect")
        try:
            app.ok("set_ai_config", {"endpoint": model.url, "model": "", "visionEndpoint": "",
                                     "visionModel": ""})
            open_reports()
            wait_until("the report", lambda: headings("h2") != [])
            check_eq(len(model.requests()), 0, "no model call until asked")
            app.click_text("Draft a narrative")
            wait_until("the narrative", lambda: headings("h3")[:1] == ["Done"])
            check(app.js("const d = document.querySelector('.rv-markdown');"
                         "return d.firstElementChild.tagName") == "H3", "the narrative first")
            # The fake model writes down what it received a moment after answering.
            sent = wait_until("the model's request", model.requests)[0]["messages"][1]["content"]
            check(sent.startswith("# Standup: "), "the report is what the model reads")
        finally:
            model.stop()
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            dead = s.getsockname()[1]
        app.ok("set_ai_config", {"endpoint": f"http://127.0.0.1:{dead}", "model": "",
                                 "visionEndpoint": "", "visionModel": ""})
        app.click_text("Draft a narrative")
        app.wait_text("No narrative: the local model call failed (")
        check_eq(headings("h1")[0][:9], "Standup: ", "the report still shown")
        app.ok("set_ai_config", {"endpoint": "", "model": "", "visionEndpoint": "",
                                 "visionModel": ""})

    def screenshots():
        def show():
            open_reports()
            wait_until("the chart", lambda: len(bars()) > 0 and headings("h2") != [])

        app.screenshots_in_both_themes("reports", show)

    return [
        ("setup", setup),
        ("the standup across every project", the_standup_across_every_project),
        ("two clicks pick today and one project", two_clicks_pick_today_and_one_project),
        ("export asks for a folder when none is set", export_asks_for_a_folder_when_none_is_set),
        ("a narrative from the model above the report",
         a_narrative_from_the_model_above_the_report),
        ("screenshots", screenshots),
    ]


if __name__ == "__main__":
    main(cases_for)
