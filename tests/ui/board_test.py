"""The board view in the real window: adding, dragging, editing, deleting and syncing cards, the
all-projects mode, and failures shown as they come from the core.

usage: board_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import (ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT, ENTER, ESCAPE, check,  # noqa: E402
                 check_eq, main, wait_until)
from quietpad_testkit.display import X11, requested_mode  # noqa: E402

# Drags the first element matching arguments[0] onto the first matching arguments[1] the way a
# browser does, with one DataTransfer carried from dragstart to drop. Answers whether the target
# accepted the drag (its dragover handler cancelled the event).
DRAG = """
const [from, to] = [...arguments].map((css) => document.querySelector(css));
if (!from || !to) return 'missing';
const dt = new DataTransfer();
const fire = (el, type) => el.dispatchEvent(
    new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: dt}));
fire(from, 'dragstart');
fire(to, 'dragenter');
const accepted = !fire(to, 'dragover');
if (accepted) fire(to, 'drop');
fire(from, 'dragend');
return accepted;
"""

CARDS_IN = """
return [...document.querySelectorAll(`[data-column="${arguments[0]}"] [data-card-id]`)]
    .map((e) => e.dataset.cardId);
"""

# What a card shows, part by part (absent parts are null).
CARD_PARTS = """
const card = document.querySelector(`[data-card-id="${arguments[0]}"]`);
const part = (cls) => { const e = card.querySelector(cls); return e ? e.textContent : null; };
return {title: part('.board-card-title'), description: part('.board-card-description'),
        tag: part('.board-tag'), project: part('.board-card-project'),
        source: part('.board-card-source')};
"""

SELECT = """
const el = document.querySelector(arguments[0]);
el.value = arguments[1];
el.dispatchEvent(new Event('change', {bubbles: true}));
return el.value;
"""


def cases_for(app):
    repos = {}

    def tasks(project="alpha"):
        return app.ok("list_tasks", {"project": project})

    def card(title, project="alpha"):
        found = [c for c in tasks(project) if c["title"] == title]
        check_eq(len(found), 1, f"cards titled {title!r} in {project}")
        return found[0]

    def cards_in(column):
        return app.js(CARDS_IN, column)

    def card_css(card_id):
        return f'[data-card-id="{card_id}"]'

    def wait_card_in(card_id, column):
        wait_until(f"the card {card_id} in {column}", lambda: card_id in cards_in(column))

    def parts(card_id):
        return app.js(CARD_PARTS, card_id)

    def add_field(column):
        return app.find(f'[data-column="{column}"] input.board-add')

    def add(column, title):
        app.type(add_field(column), title + ENTER)
        app.find_by_text(title.strip(), "div")

    def error_text():
        found = app.find_all(".board-error")
        return app.element_text(found[0]) if found else None

    def open_board():
        app.click_text("Board")
        app.find_by_text("Board", "h1")
        app.find('[data-column="todo"]')

    def scope(label):
        app.click_text(label)
        wait_until(f"the {label!r} switch to be on", lambda: app.js(
            "return [...document.querySelectorAll('.board-switch-btn--active')]"
            ".map((b) => b.textContent).join()") == label)

    def setup():
        for name in ("alpha", "beta"):
            repos[name] = app.git_repo(name)
            app.ok("add_watched_folder", {"path": repos[name]})
        app.reload()
        open_board()
        check_eq([c["label"] for c in app.js(
            "return [...document.querySelectorAll('.board-column')].map((c) => "
            "({label: c.querySelector('h2').textContent}))")],
            ["To Do(0)", "In Progress(0)", "Done(0)"], "the columns")
        app.find_by_text("alpha", "span")

    def enter_adds_a_manual_task_card():
        add("todo", "  Write the release notes  ")
        c = card("Write the release notes")
        check_eq((c["tag"], c["description"], c["column"], c["source"]),
                 ("task", "", "todo", "manual"), "the new card")
        check_eq(cards_in("todo"), [c["id"]], "the To Do column")
        check_eq(parts(c["id"]), {"title": "Write the release notes", "description": None,
                                  "tag": "task", "project": None, "source": "manual"},
                 "the card")
        check_eq(app.property(add_field("todo"), "value"), "", "the add field after adding")
        check("(1)" in app.element_text(app.find('[data-column="todo"] h2')), "the count")

    def blank_enter_adds_nothing():
        app.type(add_field("doing"), "   " + ENTER)
        app.type(add_field("doing"), ENTER)
        # A card added afterwards shows that the board has answered everything before it.
        add("done", "Set up CI")
        check_eq(sorted(c["title"] for c in tasks()), ["Set up CI", "Write the release notes"],
                 "the board after Enter in a blank field")
        check_eq(cards_in("doing"), [], "the In Progress column")
        check_eq(app.property(add_field("doing"), "value"), "   ", "the blank field keeps its text")
        check_eq(error_text(), None, "the error")

    def dragging_to_another_column_moves_the_card():
        c = card("Write the release notes")
        check_eq(app.js(DRAG, card_css(c["id"]), '[data-column="doing"]'), True, "drop accepted")
        wait_card_in(c["id"], "doing")
        moved = card("Write the release notes")
        check_eq((moved["column"], moved["source"]), ("doing", "manual"), "the moved card")
        check_eq(cards_in("todo"), [], "the To Do column")

    def dragging_within_its_own_column_sends_nothing():
        c = card("Write the release notes")
        check_eq(app.js(DRAG, card_css(c["id"]), '[data-column="doing"]'), True, "drop accepted")
        # Dropping on a card of the same column lands on that column too.
        other = card("Set up CI")
        app.js(DRAG, card_css(other["id"]), card_css(other["id"]))
        # A move made afterwards shows that the board has answered everything before it.
        app.js(DRAG, card_css(other["id"]), '[data-column="todo"]')
        wait_card_in(other["id"], "todo")
        check_eq(card("Write the release notes")["updatedAt"], c["updatedAt"],
                 "the card dropped on its own column")
        check_eq(card("Set up CI")["column"], "todo", "the card moved afterwards")

    def clicking_a_card_edits_it():
        c = card("Write the release notes")
        app.click_css(card_css(c["id"]))
        app.find(f'[data-editing="{c["id"]}"]')
        title = app.find(".board-editor-title")
        check_eq(app.property(title, "value"), "Write the release notes", "the title field")
        description = app.find(".board-editor-description")
        check_eq(app.attribute(description, "placeholder"), "description (optional)",
                 "the description's placeholder")
        check_eq(app.js("return [...document.querySelectorAll('.board-editor-tag option')]"
                        ".map((o) => o.value)"), ["task", "bug", "chore", "feature"], "the tags")
        app.clear(title)
        app.type(title, "Write the 1.2 release notes")
        app.type(description, "Changelog, upgrade notes <b>and</b> the blog post")
        app.js(SELECT, ".board-editor-tag", "bug")
        app.click_text("Save")
        app.find_by_text("Write the 1.2 release notes", "div")
        check_eq(app.find_all("[data-editing]"), [], "the form after saving")
        edited = card("Write the 1.2 release notes")
        check_eq((edited["description"], edited["tag"], edited["column"]),
                 ("Changelog, upgrade notes <b>and</b> the blog post", "bug", "doing"),
                 "the edited card")
        check_eq(parts(c["id"])["description"],
                 "Changelog, upgrade notes <b>and</b> the blog post", "the description shown")
        check_eq(parts(c["id"])["tag"], "bug", "the badge")
        check_eq(app.find_all(f'{card_css(c["id"])} b'), [], "no markup from card text")

    def cancel_closes_the_form_unchanged():
        c = card("Set up CI")
        app.click_css(card_css(c["id"]))
        title = app.find(".board-editor-title")
        app.clear(title)
        app.type(title, "Something else")
        app.click_text("Cancel")
        wait_until("the form to close", lambda: not app.find_all("[data-editing]"))
        check_eq(card("Set up CI")["updatedAt"], c["updatedAt"], "the card after Cancel")

    def a_failed_save_shows_the_error_and_keeps_the_form():
        add("todo", "Short-lived")
        c = card("Short-lived")
        app.click_css(card_css(c["id"]))
        app.find(f'[data-editing="{c["id"]}"]')
        app.ok("delete_task", {"project": "alpha", "id": c["id"]})
        app.click_text("Save")
        wait_until("the error", lambda: error_text() == f"No task with id {c['id']}")
        check(app.find_all(f'[data-editing="{c["id"]}"]'), "the form stays open")
        app.click_text("Cancel")

    def delete_needs_one_click():
        add("todo", "Delete me")
        c = card("Delete me")
        app.click_css(card_css(c["id"]))
        app.find(f'[data-editing="{c["id"]}"]')
        app.click_text("Delete")
        wait_until("the card to go", lambda: c["id"] not in cards_in("todo"))
        check_eq([t for t in tasks() if t["id"] == c["id"]], [], "the board after Delete")
        check_eq(error_text(), None, "the error after a change that worked")

    def keys_alone_move_a_card_and_open_and_close_it():
        c = card("Set up CI")
        check_eq(c["column"], "todo", "the card at first")
        # From the sidebar's Board item, Tab reaches the card.
        app.click_css('.sidebar__item[data-nav="tasks"]')
        app.tab_to(card_css(c["id"]))
        ring = app.js("const s = getComputedStyle(document.activeElement);"
                      "return [s.outlineStyle, s.outlineWidth]")
        # A headless Weston gives no surface the keyboard focus, so WebKit draws no ring for
        # keyboard focus there; the keys themselves still work and are checked below.
        if requested_mode() == X11:
            check(ring[0] != "none" and ring[1] != "0px", f"a focus ring on the card: {ring}")
        # The arrows move it as a drop would, and the focus stays on it.
        app.press(ARROW_RIGHT)
        wait_card_in(c["id"], "doing")
        check_eq((card("Set up CI")["column"], card("Set up CI")["source"]), ("doing", "manual"),
                 "the card moved right")
        wait_until("the focus on the moved card", lambda: app.focused()["card"] == c["id"])
        app.press(ARROW_LEFT)
        wait_card_in(c["id"], "todo")
        wait_until("the focus on the card again", lambda: app.focused()["card"] == c["id"])
        app.press(ARROW_LEFT)
        check_eq(card("Set up CI")["column"], "todo", "no column left of To Do")
        # Enter opens its editor, whose "Move to" moves it too; Escape closes the editor.
        app.press(ENTER)
        app.find(f'[data-editing="{c["id"]}"]')
        wait_until("the focus on the editor's title", lambda: app.focus_matches(".board-editor-title"))
        app.tab_to(".board-editor-move")
        app.press(ARROW_DOWN)
        # The editor stays open, now in the card's new column.
        app.find(f'[data-column="doing"] [data-editing="{c["id"]}"]')
        check_eq(card("Set up CI")["column"], "doing", "the card moved from its editor")
        wait_until("the focus in the moved editor", lambda: app.focus_matches(".board-editor-title"))
        app.press(ESCAPE)
        wait_until("the editor to close", lambda: not app.find_all("[data-editing]"))
        wait_until("the focus back on the card", lambda: app.focused()["card"] == c["id"])
        check_eq(card("Set up CI")["title"], "Set up CI", "the card's title after Escape")
        app.press(ARROW_LEFT)
        wait_card_in(c["id"], "todo")

    def sync_with_ai_moves_a_card():
        c = card("Set up CI")
        check_eq(cards_in("todo"), [c["id"]], "the To Do column before the sync")
        # The log needs an entry for the sync to replay; without a model it is a mock draft.
        app.ok("manual_capture", {"project": "alpha", "note": "Added the CI workflow"})
        # Without a model server the sync says why it does nothing, in place.
        app.click_text("Sync with AI")
        app.wait_text("Sync with AI needs a model server to match cards with the log: set one "
                      "in Settings → AI provider.")
        check_eq(cards_in("todo"), [c["id"]], "the To Do column after a sync without a model")
        reply = json.dumps({"taskId": c["id"], "column": "done"})
        model = app.fake_model(reply)
        try:
            app.ok("set_ai_config", {"endpoint": model.url, "model": "", "visionEndpoint": "",
                                     "visionModel": ""})
            app.click_text("Sync with AI")
            wait_card_in(c["id"], "done")
            app.wait_text("Moved 1 card to match the log.")
            app.wait_no_text("Sync with AI needs a model server")
            synced = card("Set up CI")
            check_eq((synced["column"], synced["source"]), ("done", "ai"), "the synced card")
            check_eq(parts(c["id"])["source"], "AI", "the card's source label")
            app.find_by_text("Sync with AI", "button")
            check_eq(app.property(app.find(".board-sync"), "disabled"), False,
                     "the button after the sync")
            # The fake model writes its record of requests every 50 ms, so the record may trail
            # the move its answer caused.
            wait_until("the model's record of being offered the card", lambda: any(
                c["id"] in r["messages"][1]["content"] for r in model.requests()))
        finally:
            app.ok("set_ai_config", {"endpoint": "", "model": "", "visionEndpoint": "",
                                     "visionModel": ""})
            model.stop()

    def all_projects_mode():
        app.ok("create_task", {"project": "beta", "title": "Beta card", "description": "",
                               "tag": "feature", "column": "todo"})
        beta = card("Beta card", "beta")
        scope("All projects")
        wait_card_in(beta["id"], "todo")
        check_eq(app.find_all("input.board-add"), [], "add fields in all-projects mode")
        check_eq(app.find_all(".board-sync"), [], "the sync button in all-projects mode")
        draggable = app.js("return [...document.querySelectorAll('[data-card-id]')]"
                           ".map((e) => e.draggable)")
        check(draggable and not any(draggable), f"cards are not draggable: {draggable}")
        check_eq(app.js(DRAG, card_css(beta["id"]), '[data-column="doing"]'), False,
                 "a drop in all-projects mode")
        check_eq(parts(beta["id"]), {"title": "Beta card", "description": None,
                                     "tag": "feature", "project": "beta", "source": "manual"},
                 "the beta card")
        alpha_card = card("Write the 1.2 release notes")
        check_eq(parts(alpha_card["id"])["project"], "alpha", "the alpha card's project")
        # Editing goes to the card's own project, not the selected one.
        app.click_css(card_css(beta["id"]))
        title = app.find(".board-editor-title")
        app.clear(title)
        app.type(title, "Beta card, edited")
        app.click_text("Save")
        app.find_by_text("Beta card, edited", "div")
        check_eq(card("Beta card, edited", "beta")["column"], "todo", "the edited beta card")
        check_eq([t["title"] for t in tasks() if t["title"].startswith("Beta")], [],
                 "nothing written to the selected project")

    def a_damaged_board_shows_its_error():
        board = os.path.join(app.home.data_root, "beta", "tasks.json")
        with open(board) as f:
            good = f.read()
        with open(board, "w") as f:
            f.write("[{\"id\": 1}")
        try:
            scope("This project")
            scope("All projects")
            wait_until("the load error", lambda: error_text())
            # The board keeps what it had.
            check(app.find_all("[data-card-id]"), "the cards shown before the failure")
        finally:
            with open(board, "w") as f:
                f.write(good)
        scope("This project")
        check_eq(error_text(), None, "the error after switching back")

    def screenshots():
        def show():
            open_board()
            wait_until("the cards", lambda: len(cards_in("doing")) == 1)

        app.ok("create_task", {"project": "alpha", "title": "Flaky upload test on CI",
                               "description": "Fails about one run in ten with a timeout on "
                                              "the second chunk; reproduce locally first.",
                               "tag": "chore", "column": "todo"})
        app.ok("create_task", {"project": "alpha", "title": "Dark mode for the export dialog",
                               "description": "", "tag": "feature", "column": "todo"})
        app.screenshots_in_both_themes("board", show)

        def show_editing():
            show()
            app.click_css(card_css(card("Dark mode for the export dialog")["id"]))
            app.find("[data-editing]")

        app.screenshots_in_both_themes("board-editing", show_editing)

        def show_all():
            open_board()
            scope("All projects")

        app.screenshots_in_both_themes("board-all", show_all)

    return [
        ("setup", setup),
        ("enter adds a manual task card", enter_adds_a_manual_task_card),
        ("blank enter adds nothing", blank_enter_adds_nothing),
        ("dragging to another column moves the card", dragging_to_another_column_moves_the_card),
        ("dragging within its own column sends nothing",
         dragging_within_its_own_column_sends_nothing),
        ("clicking a card edits it", clicking_a_card_edits_it),
        ("cancel closes the form unchanged", cancel_closes_the_form_unchanged),
        ("a failed save shows the error and keeps the form",
         a_failed_save_shows_the_error_and_keeps_the_form),
        ("delete needs one click", delete_needs_one_click),
        ("keys alone move a card and open and close it",
         keys_alone_move_a_card_and_open_and_close_it),
        ("sync with AI moves a card", sync_with_ai_moves_a_card),
        ("all-projects mode", all_projects_mode),
        ("a damaged board shows its error", a_damaged_board_shows_its_error),
        ("screenshots", screenshots),
    ]


if __name__ == "__main__":
    main(cases_for)
