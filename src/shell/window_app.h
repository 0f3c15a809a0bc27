#pragma once

#include "desktop/core.h"
#include "platform/gptr.h"
#include "shell/bridge.h"
#include "shell/page_host.h"
#include "shell/schemes.h"
#include "tray/tray.h"

#include <gtk/gtk.h>
#include <memory>
#include <string_view>

namespace quietpad::shell {

/// The application identifier: a second launch shows the running window instead.
inline constexpr const char* kApplicationId = "com.quietpad.Quietpad";
/// The one window's label, title and size.
inline constexpr std::string_view kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Quietpad — Review";
inline constexpr int kWindowWidth = 1080;
inline constexpr int kWindowHeight = 720;
/// What the user is told the first time the window closes with no tray showing the icon.
inline constexpr const char* kBackgroundTitle = "Quietpad keeps running";
inline constexpr const char* kBackgroundNote =
    "Quietpad keeps logging in the background. Open Quietpad again from the applications menu "
    "to show its window; Ctrl+Q in the window quits.";

/// The desktop application's window side: the GTK application and its one window (whose page
/// `PageHost` looks after), the tray, and the GTK main loop, showing the core (`desktop::Core`)
/// it owns.
class WindowApp {
public:
    WindowApp();
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    /// Runs until the application ends; answers the exit status: 0 after a quit or the last
    /// close, non-zero when setup failed (with "Quietpad: " and the error on standard error).
    int run(const char* program);

private:
    /// Adds the "quit" action with Ctrl+Q.
    static void on_startup(GApplication*, gpointer self);
    /// First launch: the window, then the setup step. Later launches: shows the window.
    static void on_activate(GApplication*, gpointer self);
    /// The close request: hides the window in background mode and lets its page go (telling the
    /// user once a run when no tray shows the icon), else lets it close.
    static gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer self);
    /// Forgets the window and its page once GTK destroys them.
    static void on_destroy(GtkWidget*, gpointer self);
    /// Creates the window "main" with the page, visible and focused.
    void create_window();
    /// Shows the window, with its page built again when it was let go.
    void show_window();
    /// The setup step: the tray, then the core's start. Fails with the tray's or the data
    /// root's error text.
    [[nodiscard]] Result<void> setup();
    /// The tray's menu: the window, start and stop watching, quit.
    tray::Actions tray_actions();
    /// The window with that label, or null.
    GtkWindow* find_window(std::string_view label) const;
    /// Fills in the window facilities the commands use, and the event sink.
    void install_facilities();
    /// Says on standard error and in a desktop notification that Quietpad keeps running
    /// with its window closed, how to show it again and how to quit.
    void tell_about_background();

    AllowedFolders m_allowed;
    std::unique_ptr<Bridge> m_bridge;
    platform::GPtr<GtkApplication> m_gtk_app;
    GtkWindow* m_window = nullptr;
    std::unique_ptr<PageHost> m_page;
    int m_status = 0;
    bool m_told_about_background = false;
    /// The tray icon, once the setup made it.
    std::unique_ptr<tray::Tray> m_tray;
    /// Last, so it stops first: its events reach the view.
    std::unique_ptr<desktop::Core> m_core;
};

} // namespace quietpad::shell
