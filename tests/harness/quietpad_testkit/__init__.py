"""Shared pieces of Quietpad's window, tray and browser tests.

- `waits`: `Failure`, `DEADLINE` and `wait_until`, the one way a test waits for something.
- `checks`: `check`, `check_eq`, `run_cases` and `skip_if_unusable`.
- `scratch`: `Home`, a temporary HOME with the XDG folders inside it.
- `processes`: `Process`, a child in a process group of its own, killed by that group's id.
- `terminal`: `Terminal`, a program (an interactive shell) on a pseudo-terminal of its own.
- `fake_model`: `FakeModel`, the fake OpenAI-compatible model server on 127.0.0.1.
- `display`: which display the windows appear on: the X display given by the caller, or a
  headless Weston started here (`QTPD_TEST_DISPLAY=wayland`).
- `webdriver`: a W3C WebDriver client and `DrivenApp`, the app started by WebKitWebDriver.
- `a11y`: `Axe`, axe-core's accessibility rules run in a driven page.

Test scripts put the folder holding this package on `sys.path` themselves, relative to their own
file, and import the modules they use.
"""
