"""The archive in the real window: days of one project and of all projects, the day filter, the
debounced search and its hits, open cards with and without a screenshot, editing, two-click
deletes of entries and days, flushing empty folders, and the curate and compile views with the
mock document, a document from the fake model server, and its export.

The log is written as entry files straight into the data root, on fixed past days, so that the
days and their order are known.

usage: review_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import (ELEMENT_KEY, ENTER, ESCAPE, SPACE, check,  # noqa: E402
                 check_eq, main, wait_until)

# The accent's deeper shade, which text and surfaces carrying text wear.
ACCENT = "rgb(200, 15, 37)"
FG = "rgb(12, 12, 14)"
ALL = "__all__"


def png(width, height):
    """A small picture that looks a little like a screenshot of a web app: a dark bar, a panel
    and a red button on a light page."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if y < height // 8:
                pixel = (24, 24, 28)
            elif width // 10 < x < width * 6 // 10 and height // 4 < y < height * 3 // 4:
                pixel = (226, 228, 232) if (y // 6) % 2 else (240, 241, 243)
            elif width * 7 // 10 < x < width * 9 // 10 and height // 4 < y < height * 2 // 5:
                pixel = (239, 35, 60)
            else:
                pixel = (250, 250, 251)
            row += bytes(pixel)
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows)))
            + chunk(b"IEND", b""))


# The log: (project, day, number, tag, title, summary, time, with a screenshot).
LOG = [
    ("alpha", "2026-07-02", 1, "refactor", "Tidied the settings loader",
     "Split the loader into read and validate steps.", "10:05:00", False),
    ("alpha", "2026-07-02", 2, "decision", "Decided to keep JSON config",
     "TOML would add a dependency for no gain.", "16:40:00", False),
    ("alpha", "2026-07-01", 1, "bugfix", "Fixed the navbar crash on resize",
     "**Problem:** the navbar threw on resize.\n**Fix:** guard the null ref.\n\nWhy: the ref is "
     "unset during the first layout.", "09:12:00", True),
    ("alpha", "2026-07-01", 2, "feature", "Added the export button",
     "Exports the compiled document as markdown.", "14:30:00", False),
    ("alpha", "2026-07-01", 3, "question", "Question about caching",
     "Should the search keep an index?", "11:00:00", False),
    ("alpha", "2026-06-26", 1, "performance", "Profiled the slow startup",
     "The flamegraph showed the font loading first.", "08:00:00", False),
    ("alpha", "2026-06-24", 1, "note", "Old note outside the week",
     "This day is eight days before the first of July.", "08:00:00", False),
    ("alpha", "2026-03-15", 1, "note", "Throwaway day", "Deleted by the test.", "12:00:00", False),
    ("beta", "2026-07-01", 1, "bugfix", "Beta login fix",
     "The login form lost its token on refresh.", "13:00:00", False),
    ("beta", "2026-07-01", 2, "ui", "Beta UI polish", "Aligned the toolbar icons.", "18:20:00",
     False),
    ("beta", "2026-05-10", 1, "note", "Beta kickoff", "First day of beta.", "09:00:00", False),
]


POSTMORTEM = """# Session postmortem

## Fixed the navbar crash on resize

The navbar threw a `TypeError` whenever the window was resized before the first layout had
finished: the `ref` it measured was still unset.

- **Problem:** a resize handler ran before the component mounted.
- **Fix:** guard the null ref and measure on the next frame.
- **Reasoning:** the handler is cheap; skipping one frame is invisible.

## Chose an LRU cache

Search keeps the last 50 queries in memory instead of building an index on disk.

## What I'd do differently

Add a resize test for the navbar before touching the layout code again.
"""


# The summary the edit case saves.
EDITED = "Keep the last 50 searches.\nNo index on disk."


def entry_id(number, tag):
    return f"entry-{number:03d}-{tag}"


def cases_for(app):
    state = {}

    # ---- The log on disk ----

    def session_dir(project, day, session="session-01"):
        return os.path.join(state["root"], project, day, session)

    def write_log():
        for project, day, number, tag, title, summary, time_, shot in LOG:
            folder = session_dir(project, day)
            os.makedirs(folder, exist_ok=True)
            lines = ["---", f"id: {entry_id(number, tag)}", f"timestamp: {day}T{time_}+02:00",
                     f"tag: {tag}", f"title: {title}"]
            if shot:
                name = f"screenshot-{number:03d}.png"
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(png(320, 200))
                lines.append(f"screenshot: {name}")
            lines += ["---", "", summary]
            with open(os.path.join(folder, entry_id(number, tag) + ".md"), "w") as f:
                f.write("\n".join(lines) + "\n")

    def entries(project, day, session="session-01"):
        return app.ok("read_session", {"project": project, "date": day, "sessionId": session})

    # ---- The page ----

    def absent(css):
        """Whether nothing matches `css` (asked in the page, so no element handle goes stale)."""
        return app.js("return !document.querySelector(arguments[0])", css)

    def count(css):
        return app.js("return document.querySelectorAll(arguments[0]).length", css)

    def ref(element):
        """An element id as a script argument."""
        return {ELEMENT_KEY: element}

    def open_archive():
        """Enters the archive afresh (by way of the home view, so that it loads anew)."""
        app.click_css(".sidebar__item[data-nav='home']")
        app.find("#home")
        app.click_css(".sidebar__item[data-nav='archive']")
        app.find("#review-view")

    def scope():
        return app.js("return document.getElementById('rv-scope').value")

    def choose_scope(value):
        app.click(app.find(f"#rv-scope option[value='{value}']"))
        wait_until(f"the scope {value}", lambda: scope() == value)

    def days():
        return app.js("return [...document.querySelectorAll('.rv-day')].map((d) => d.dataset.date)")

    def selected_day():
        return app.js("const d = document.querySelector('.rv-day--selected');"
                      "return d && d.dataset.date")

    def shown_day():
        """The day whose rows are shown, once they are."""
        return app.js("const h = document.querySelector('.rv-day-head__date');"
                      "return h && h.textContent")

    def pick_day(day):
        app.click_css(f".rv-day[data-date='{day}'] .rv-day__pick")
        wait_until(f"the rows of {day}", lambda: shown_day() == day)

    def rows():
        """The cards shown, as project/entry id, in page order."""
        return app.js(
            "return [...document.querySelectorAll('.rv-group')].flatMap((g) =>"
            " [...g.querySelectorAll('.rv-card')].map((c) => g.dataset.project + '/' +"
            " c.dataset.entry))")

    def card_head(entry):
        return app.find(f".rv-card[data-entry='{entry}'] .rv-card__head")

    def open_cards():
        return app.js("return [...document.querySelectorAll('.rv-card--open')]"
                      ".map((c) => c.dataset.path)")

    def open_card(entry):
        app.click(card_head(entry))
        app.find(f".rv-card--open[data-entry='{entry}']")

    def button_in(css, text):
        """The button under `css` whose text is `text`, waiting for it."""
        found = wait_until(
            f"a button {text!r} in {css}",
            lambda: app.js(
                "return [...document.querySelectorAll(arguments[0] + ' button')]"
                ".find((b) => b.textContent.trim() === arguments[1]) || null", css, text))
        return found[ELEMENT_KEY]

    def style(element, name):
        return app.js("return getComputedStyle(arguments[0])[arguments[1]]", ref(element), name)

    def color(element):
        return style(element, "color")

    def wait_color(element, want, what):
        """Waits for `element`'s text colour to settle on `want` (colours fade in)."""
        wait_until(f"{what} in {want}", lambda: color(element) == want)

    def saved_path(name):
        """Waits for "Saved to " and a path ending in `name`; answers the path."""
        saved = app.find(".rv-export__saved")
        text = wait_until(f"Saved to …/{name}", lambda: (
            lambda t: t if t.startswith("Saved to ") and t.endswith("/" + name) else None)(
                app.element_text(saved)))
        path = text[len("Saved to "):]
        check(os.path.dirname(path) in (state["out"], os.path.realpath(state["out"])),
              f"saved in the output folder: {path}")
        return path

    def user_messages(model, count):
        """The user message of the model's `count`-th request, once it has arrived."""
        wait_until(f"request {count} at the model", lambda: len(model.requests()) >= count)
        return [m["content"] for m in model.requests()[count - 1]["messages"]
                if m["role"] == "user"]

    def use_model(url):
        app.ok("set_ai_config", {"endpoint": url, "model": "", "visionEndpoint": "",
                                 "visionModel": ""})

    def archive_at(scope_value, day):
        open_archive()
        choose_scope(scope_value)
        pick_day(day)

    # ---- The cases ----

    def days_of_one_project_and_of_all():
        state["root"] = app.ok("get_data_root")
        write_log()
        for name in ("alpha", "beta"):
            app.ok("add_watched_folder", {"path": os.path.realpath(app.git_repo(name))})
        app.reload()
        open_archive()
        # The scope starts at the shell's selected project, the first folder.
        check_eq(scope(), "alpha", "initial scope")
        wait_until("alpha's days", lambda: days() == [
            "2026-07-02", "2026-07-01", "2026-06-26", "2026-06-24", "2026-03-15"])
        wait_until("the newest day selected", lambda: shown_day() == "2026-07-02")
        check_eq(selected_day(), "2026-07-02", "selected day")
        check_eq(rows(), ["alpha/entry-002-decision", "alpha/entry-001-refactor"], "rows")
        for text in ("Curate", "Compile"):
            check(app.property(app.find_by_text(text, "button"), "disabled") is False,
                  f"{text} is enabled for one project with rows")

        choose_scope(ALL)
        wait_until("every project's days", lambda: days() == [
            "2026-07-02", "2026-07-01", "2026-06-26", "2026-06-24", "2026-05-10", "2026-03-15"])
        check_eq(selected_day(), "2026-07-02", "the selected day stays while it is listed")
        pick_day("2026-07-01")
        # The first folder's rows come first, each project newest first, even though beta has
        # the newest entry of the day.
        check_eq(rows(), ["alpha/entry-002-feature", "alpha/entry-003-question",
                          "alpha/entry-001-bugfix", "beta/entry-002-ui", "beta/entry-001-bugfix"],
                 "rows of all projects")
        check_eq(app.js("return [...document.querySelectorAll('.rv-group__name')]"
                        ".map((h) => h.textContent)"), ["alpha", "beta"], "project headings")
        check("09:12" in app.element_text(card_head("entry-001-bugfix")), "the time of day")
        for text, tip in (("Curate", "Pick a single project to curate"),
                          ("Compile", "Pick a single project to compile")):
            button = app.find_by_text(text, "button")
            check(app.property(button, "disabled") is True, f"{text} is disabled for all projects")
            check_eq(app.attribute(button, "title"), tip, f"{text} tooltip")
        app.click_css(".rv-day[data-date='2026-07-01'] .rv-day__more")
        item = app.find(".rv-day[data-date='2026-07-01'] .rv-menu-item")
        check_eq(app.element_text(item).strip(), "Delete this date", "menu item")
        check(app.property(item, "disabled") is True, "deleting a day needs one project")
        check_eq(app.attribute(item, "title"), "Pick a single project to delete a date",
                 "menu item tooltip")
        app.click_css(".rv-day[data-date='2026-07-01'] .rv-day__more")
        wait_until("the menu to close", lambda: absent(".rv-day__menu"))

    def day_filter_narrows_only_the_list():
        archive_at(ALL, "2026-07-01")
        before = rows()
        box = app.find(".rv-days__filter")
        app.type(box, "06-2")
        wait_until("the filtered days", lambda: days() == ["2026-06-26", "2026-06-24"])
        check_eq(shown_day(), "2026-07-01", "the selected day stays")
        check_eq(rows(), before, "the rows stay")
        app.type(box, "x")
        app.wait_text("No sessions yet.")
        check_eq(rows(), before, "the rows stay with nothing listed")
        app.clear(box)
        app.type(box, "2026-07")
        wait_until("July", lambda: days() == ["2026-07-02", "2026-07-01"])

    def search_and_open_a_hit_of_another_day():
        archive_at(ALL, "2026-07-01")
        search = app.find(".rv-search__input")
        check_eq(app.attribute(search, "placeholder"),
                 "Search all entries… (title, tag, summary)", "placeholder")
        app.type(search, "  FLAMEGRAPH ")
        hit = app.find(".rv-hit")
        check_eq(count(".rv-hit"), 1, "one hit")
        text = " ".join(app.js("return arguments[0].innerText", ref(hit)).split())
        check("Profiled the slow startup" in text, f"the hit's title: {text}")
        check("alpha · 2026-06-26" in text, f"the project and day of the hit: {text}")
        check("PERFORMANCE" in text, f"the tag badge: {text}")
        check(shown_day() is None, "the day is not shown while searching")

        app.clear(search)
        app.type(search, "fix")
        # Newest first, whichever project they come from.
        wait_until("hits of both projects", lambda: app.js(
            "return [...document.querySelectorAll('.rv-hit .rv-hit__title')]"
            ".map((t) => t.textContent)") == [
                "Beta login fix", "Fixed the navbar crash on resize"])
        app.screenshot("review-search")

        app.clear(search)
        app.type(search, "no such words")
        app.wait_text("No entries match “no such words”.")
        check(absent(".rv-hit"), "no hits")

        app.clear(search)
        app.type(search, "flamegraph")
        app.click(app.find(".rv-hit"))
        wait_until("the hit's day", lambda: shown_day() == "2026-06-26")
        check_eq(app.property(search, "value"), "", "the query is cleared")
        check_eq(selected_day(), "2026-06-26", "the hit's day is selected")
        opened = open_cards()
        check_eq(len(opened), 1, "exactly one card is open")
        check(opened[0].endswith("entry-001-performance.md"), f"the hit's entry is open: {opened}")
        app.wait_text("The flamegraph showed the font loading first.")

    def cards_with_and_without_a_screenshot():
        archive_at("alpha", "2026-07-01")
        open_card("entry-001-bugfix")
        # The summary is rendered markdown; its edit form keeps the raw text.
        summary = app.find(".rv-card--open .rv-card__summary")
        wait_until("the rendered summary", lambda: app.js(
            "return arguments[0].querySelector('strong')", ref(summary)))
        rendered = app.js("return [[...arguments[0].querySelectorAll('strong')]"
                          ".map((s) => s.textContent), [...arguments[0].children]"
                          ".map((c) => c.tagName), arguments[0].innerText]", ref(summary))
        check_eq(rendered[0], ["Problem:", "Fix:"], "the bold parts")
        check_eq(rendered[1], ["P", "P"], "the paragraphs")
        check("**" not in rendered[2], f"no raw markdown in the summary: {rendered[2]!r}")
        check("Problem: the navbar threw on resize." in rendered[2], f"the text: {rendered[2]!r}")
        app.click_text("Edit")
        check_eq(app.property(app.find(".rv-edit__summary"), "value"), LOG[2][5],
                 "the edit form's raw summary")
        app.click_text("Cancel")
        wait_until("the form to close", lambda: absent(".rv-edit"))
        thumb = app.find(".rv-card--open .rv-thumb__img")
        wait_until("the screenshot to load", lambda: app.js(
            "return arguments[0].complete && arguments[0].naturalWidth", ref(thumb)) == 320)
        size = app.js("const r = arguments[0].getBoundingClientRect();"
                      "return [r.width, r.height]", ref(app.find(".rv-card--open .rv-thumb")))
        check_eq(size, [128, 80], "the thumbnail is 8 rem by 5 rem")
        app.click(app.find(".rv-card--open .rv-thumb"))
        app.find(".rv-lightbox")
        app.screenshot("review-screenshot-open")
        app.click_css(".rv-lightbox")
        wait_until("the screenshot to close", lambda: absent(".rv-lightbox"))

        open_card("entry-002-feature")
        check(absent(".rv-thumb"), "no thumbnail without a screenshot")
        check_eq(len(open_cards()), 1, "opening one card closes the other")
        app.click(card_head("entry-002-feature"))
        wait_until("the card to close", lambda: not open_cards())

    def keys_alone_open_an_entry_and_its_screenshot():
        archive_at("alpha", "2026-07-01")
        check_eq(open_cards(), [], "no card open at first")
        head = ".rv-card[data-entry='entry-001-bugfix'] .rv-card__head"
        app.click_css(".sidebar__item[data-nav='archive']")
        app.tab_to(head)
        app.press(ENTER)
        app.find(".rv-card--open[data-entry='entry-001-bugfix']")
        app.tab_to(".rv-card--open .rv-thumb")
        app.press(ENTER)
        app.find(".rv-lightbox")
        wait_until("the focus on the screenshot's close button",
                   lambda: app.focus_matches(".rv-lightbox__close"))
        app.press(ESCAPE)
        wait_until("the screenshot to close", lambda: absent(".rv-lightbox"))
        wait_until("the focus back on the thumbnail", lambda: app.focus_matches(".rv-thumb"))
        # Shift+Tab goes back to the card's head; Space closes the card.
        app.tab_to(head, backwards=True)
        app.press(SPACE)
        wait_until("the card to close", lambda: not open_cards())

    def edit_and_save():
        archive_at("alpha", "2026-07-01")
        open_card("entry-003-question")
        app.click_text("Edit")
        # The tag choices, the current one in the accent colour.
        chips = app.js("return [...document.querySelectorAll('.rv-chip')]"
                       ".map((c) => c.textContent)")
        check_eq(chips, ["bugfix", "feature", "refactor", "performance", "ui", "configuration",
                         "experiment", "decision", "question", "note", "update"], "tag choices")
        on = app.find(".rv-chip--on")
        check_eq(app.element_text(on), "question", "the current tag")
        check_eq(style(on, "backgroundColor"), ACCENT, "the current tag's colour")
        # Cancel leaves the form without saving.
        app.type(app.find(".rv-edit__title"), " (draft)")
        app.click_text("Cancel")
        wait_until("the form to close", lambda: absent(".rv-edit"))
        check_eq(entries("alpha", "2026-07-01")[2]["title"], "Question about caching",
                 "nothing saved on cancel")

        app.click_text("Edit")
        app.click_text("decision")
        title = app.find(".rv-edit__title")
        app.clear(title)
        app.type(title, "Chose an LRU cache")
        summary = app.find(".rv-edit__summary")
        check_eq(app.attribute(summary, "rows"), "5", "summary lines")
        app.clear(summary)
        app.type(summary, "Keep the last 50 searches." + ENTER + "No index on disk.")
        app.screenshot("review-edit")
        app.click_text("Save")
        wait_until("the form to close", lambda: absent(".rv-edit"))
        wait_until("the new title", lambda: "Chose an LRU cache" in app.js(
            "return arguments[0].textContent", ref(card_head("entry-003-question"))))
        saved = [e for e in entries("alpha", "2026-07-01") if e["id"] == "entry-003-question"]
        check_eq([(e["tag"], e["title"], e["summary"]) for e in saved],
                 [("decision", "Chose an LRU cache", EDITED)],
                 "the saved entry")
        app.wait_text("Keep the last 50 searches.")

    def delete_needs_two_clicks_and_disarms():
        archive_at("alpha", "2026-07-01")
        open_card("entry-002-feature")
        delete = button_in(".rv-card--open", "Delete")
        app.click(delete)
        armed = button_in(".rv-card--open", "Confirm delete?")
        wait_color(armed, ACCENT, "the armed delete")
        # Left alone, it disarms itself and nothing is deleted.
        button_in(".rv-card--open", "Delete")
        check("entry-002-feature" in [e["id"] for e in entries("alpha", "2026-07-01")],
              "nothing deleted after the disarm")
        wait_color(button_in(".rv-card--open", "Delete"), FG, "the disarmed delete")

        app.click(button_in(".rv-card--open", "Delete"))
        app.click(button_in(".rv-card--open", "Confirm delete?"))
        wait_until("the card to go", lambda: "alpha/entry-002-feature" not in rows())
        check_eq([e["id"] for e in entries("alpha", "2026-07-01")],
                 ["entry-001-bugfix", "entry-003-question"], "entries left")

    def delete_a_day():
        archive_at("alpha", "2026-03-15")
        app.click_css(".rv-day[data-date='2026-03-15'] .rv-day__more")
        item = app.find(".rv-day[data-date='2026-03-15'] .rv-menu-item")
        check(app.property(item, "disabled") is False, "enabled for one project")
        app.click(item)
        wait_until("the armed item", lambda: app.element_text(item).strip() == "Confirm delete?")
        app.screenshot("review-delete-date")
        app.click(item)
        wait_until("the day to go", lambda: "2026-03-15" not in days())
        check("2026-03-15" not in app.ok("list_session_dates", {"project": "alpha"}),
              "the day is deleted")
        check(absent(".rv-day__menu"), "the menu closed")
        wait_until("the newest day selected", lambda: shown_day() == "2026-07-02")

    def flush_counts_what_it_removed():
        archive_at(ALL, "2026-07-01")

        def flush(expect):
            app.click_text("Flush empty")
            armed = app.find_by_text("Confirm flush?", "button")
            wait_color(armed, ACCENT, "the armed flush")
            app.click(armed)
            app.wait_text(expect)
            app.find_by_text("Flush empty", "button")

        # An empty second session of a day with entries: one folder.
        os.makedirs(session_dir("alpha", "2026-07-02", "session-02"))
        flush("Flushed 1 empty folder")
        check(not os.path.exists(session_dir("alpha", "2026-07-02", "session-02")), "removed")
        check(os.path.exists(session_dir("alpha", "2026-07-02")), "the day with entries stays")
        # An empty session on a day of its own: the session and the day.
        os.makedirs(session_dir("beta", "2026-04-01"))
        open_archive()
        choose_scope(ALL)
        wait_until("the empty day listed", lambda: "2026-04-01" in days())
        flush("Flushed 2 empty folders")
        wait_until("the empty day to go", lambda: "2026-04-01" not in days())
        flush("Nothing to flush")

    def compile_without_a_model_and_export():
        use_model("")
        archive_at("alpha", "2026-07-01")
        app.click_text("Compile")
        app.find("#compile-view")
        app.find_by_text("compile: 2026-07-01 / session-01", "h1")
        app.wait_text("Pick a scope to compile the captured entries into a document.")
        check_eq(app.attribute(app.find_by_text("This week", "button"), "title"),
                 "The 7 days ending on this session's date", "week tooltip")
        # The range chosen is lit, and the title and the document say what they cover.
        app.click_text("This day")
        app.find_by_text("Day digest", "h1")
        app.find_by_text("compile: 2026-07-01 / every session", "h1")
        check_eq(app.js("return [...document.querySelectorAll('.rv-sub__controls .btn-primary')]"
                        ".map((b) => b.textContent)"), ["This day"], "the lit range")
        app.click_text("This session")
        # Without a model the session comes back as a plain digest of its entries.
        app.find_by_text("Session digest", "h1")
        app.find_by_text("compile: 2026-07-01 / session-01", "h1")
        app.find_by_text("Tag: bugfix", "h2")
        app.wait_text("2 entries.")

        # With no output folder the export offers to choose one there and then.
        state["out"] = os.path.join(app.home.root, "exports")
        os.makedirs(state["out"])
        app.click_text("Export as .md")
        app.wait_text("No output folder yet: choose where exported documents go.")
        app.pick(state["out"])
        app.click_text("Choose folder and export")
        path = saved_path("quietpad-session-2026-07-01-session-01.md")
        with open(path) as f:
            check(f.read().startswith("# Session digest\n\n2 entries."), "the exported document")
        check(app.ok("get_output_folder") in (state["out"], os.path.realpath(state["out"])),
              "the output folder is the one chosen there")
        check("Choose where Quietpad exports documents" in app.picker_titles(),
              f"the picker's title: {app.picker_titles()}")
        app.click_text("← session")
        app.find("#review-view")

    def compile_with_the_model():
        reply = ("# Session postmortem\n\n## Fixed the navbar crash\n\nGuarded the `ref` before "
                 "use. <b>not bold</b> <script>window.qtpdInjected = 1</script>\n\n"
                 "<img src=x onerror=\"window.qtpdInjected = 2\">\n\n- one\n- two\n")
        model = app.fake_model(reply)
        try:
            use_model(model.url)
            archive_at("alpha", "2026-07-01")
            app.click_text("Compile")
            app.click_text("This session")
            app.find_by_text("Session postmortem", "h1")
            check_eq(user_messages(model, 1),
                     ["## Fixed the navbar crash on resize\n\n" + LOG[2][5]
                      + "\n\n## Chose an LRU cache\n\n" + EDITED],
                     "the entries sent")
            doc = ref(app.find(".rv-markdown"))
            check_eq(app.js("return arguments[0].querySelector('code').textContent", doc), "ref",
                     "inline code")
            check_eq(app.js("return arguments[0].querySelectorAll('b, script, img').length", doc),
                     0, "raw HTML is not interpreted")
            text = app.js("return arguments[0].textContent", doc)
            for raw in ("<b>not bold</b>", "<script>window.qtpdInjected = 1</script>",
                        '<img src=x onerror="window.qtpdInjected = 2">'):
                check(raw in text, f"raw HTML shown as text: {raw}")
            check(app.js("return window.qtpdInjected === undefined"), "nothing ran")
            check_eq(app.js("return getComputedStyle(arguments[0].querySelector('h1')).fontSize",
                            doc), "20px", "first-level heading size")

            # A week from the first of July reaches back into June, oldest day first.
            app.click_text("This week")
            check_eq(user_messages(model, 2),
                     ["## [2026-06-26] Profiled the slow startup\n\n" + LOG[5][5]
                      + "\n\n## [2026-07-01] Fixed the navbar crash on resize\n\n" + LOG[2][5]
                      + "\n\n## [2026-07-01] Chose an LRU cache\n\n" + EDITED],
                     "the week's entries")
            app.wait_js("the week's document", "const d = document.querySelector('.rv-markdown');"
                        "return d && d.dataset.range === 'week'")
            app.click_text("Export as .md")
            path = saved_path("quietpad-week-2026-07-01-session-01.md")
            with open(path) as f:
                check_eq(f.read(), reply, "the exported week")
        finally:
            model.stop()

    def curate_discards_what_is_unticked():
        archive_at("alpha", "2026-07-02")
        app.click_text("Curate")
        app.find("#curate-view")
        app.find_by_text("curate: 2026-07-02 / session-01", "h1")
        app.wait_text("keeping 2 / 2")
        check_eq(app.js("return getComputedStyle(document.querySelector('.rv-check'))"
                        ".borderTopColor"), "rgb(230, 57, 70)", "the checkbox red")
        app.click_css(".rv-curate__row[data-entry='entry-001-refactor']")
        app.wait_text("keeping 1 / 2")
        row = app.find(".rv-curate__row[data-entry='entry-001-refactor']")
        wait_until("the unticked row set aside", lambda: (
            style(row, "borderTopStyle"),
            style(app.find(".rv-curate__row--dropped .rv-curate__title"), "textDecorationLine"),
        ) == ("dashed", "line-through"))
        app.click_text("Keep selected, discard 1")
        app.find_by_text("Confirm: discard 1", "button")
        app.click_text("Cancel")
        app.click_text("Keep selected, discard 1")
        app.click_text("Confirm: discard 1")
        app.find("#review-view")
        # The archive says what the curation did.
        app.wait_text("Discarded 1 entry of 2026-07-02 / session-01.")
        check_eq([e["id"] for e in entries("alpha", "2026-07-02")], ["entry-002-decision"],
                 "the unticked entry is discarded")

        # With nothing unticked, "Keep selected" only goes back.
        archive_at("alpha", "2026-07-02")
        app.click_text("Curate")
        app.wait_text("keeping 1 / 1")
        app.click_text("Keep selected")
        app.find("#review-view")
        check_eq(len(entries("alpha", "2026-07-02")), 1, "nothing discarded")
        app.wait_no_text("Discarded")

    def screenshots():
        def review():
            archive_at(ALL, "2026-07-01")
            open_card("entry-001-bugfix")
            app.wait_js("the thumbnail", "const i = document.querySelector('.rv-thumb__img');"
                        "return i && i.complete && i.naturalWidth > 0")

        def curate():
            archive_at("alpha", "2026-07-01")
            app.click_text("Curate")
            app.click_css(".rv-curate__row[data-entry='entry-003-question']")
            app.wait_text("keeping 1 / 2")

        def compile_():
            archive_at("alpha", "2026-07-01")
            app.click_text("Compile")
            app.click_text("This session")
            app.find_by_text("Session postmortem", "h1")

        app.screenshots_in_both_themes("review", review)
        app.screenshots_in_both_themes("review-curate", curate)
        model = app.fake_model(POSTMORTEM)
        try:
            use_model(model.url)
            app.screenshots_in_both_themes("review-compile", compile_)
        finally:
            model.stop()

    return [
        ("days of one project and of all projects", days_of_one_project_and_of_all),
        ("the day filter narrows only the list", day_filter_narrows_only_the_list),
        ("search, and a hit of another day", search_and_open_a_hit_of_another_day),
        ("cards with and without a screenshot", cards_with_and_without_a_screenshot),
        ("keys alone open an entry and its screenshot",
         keys_alone_open_an_entry_and_its_screenshot),
        ("edit and save", edit_and_save),
        ("delete needs two clicks and disarms", delete_needs_two_clicks_and_disarms),
        ("delete a day", delete_a_day),
        ("flush counts what it removed", flush_counts_what_it_removed),
        ("compile without a model, and export", compile_without_a_model_and_export),
        ("compile with the model", compile_with_the_model),
        ("curate discards what is unticked", curate_discards_what_is_unticked),
        ("screenshots", screenshots),
    ]


if __name__ == "__main__":
    main(cases_for)
