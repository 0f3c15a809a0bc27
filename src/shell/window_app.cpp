/*
 * Runs the desktop process on the GTK main loop: the constructor joins the core, the bridge and
 * the page host, `run` starts GTK, and the first activation builds the window before the tray and
 * the core start. Events from the core travel as compact JSON to the page's view, and jobs it
 * hands over are posted to the main thread. A close request either lets GTK destroy the window or
 * hides it and lets its page go, which `show_window` builds again. Teardown stops the core first,
 * because its callbacks use the page and the tray.
 */
#include "shell/window_app.h"

#include "platform/console.h"
#include "shell/folder_picker.h"
#include "shell/main_thread.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::shell {

namespace {

// GLib would try to start a bus with dbus-launch when none is announced, and print its own
// failure to do so; without a bus there is no tray, no single instance and no notification.
// Answers the line to print when the session has no bus GLib could reach.
std::optional<std::string> missing_session_bus() {
    // A variable that is set but empty counts as unset. A non-empty address is accepted without
    // trying to connect.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::nullopt;
    // With no address announced, GLib looks for the socket `bus` in the runtime folder:
    // XDG_RUNTIME_DIR=/run/user/1000 passes when /run/user/1000/bus is a socket.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        // The overload with an error code answers false for a missing file instead of throwing.
        if (std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec))
            return std::nullopt;
    }
    return "Quietpad: no D-Bus session bus is running (DBUS_SESSION_BUS_ADDRESS is unset); start "
           "Quietpad from your desktop session, or run it as: dbus-run-session quietpad";
}

// True on the thread inside g_application_run, which owns the default context. While no loop runs
// nobody owns it, so the answer is false even on the thread that will run it.
bool on_main_thread() {
    return g_main_context_is_owner(g_main_context_default());
}

} // namespace

WindowApp::WindowApp() {
    // The core comes first because the bridge takes its dispatcher, and the page host takes the
    // bridge. The event callback reads `m_page` only when an event is sent, so it may be created
    // before the page host; the core itself starts later, in `setup`.
    m_core = std::make_unique<desktop::Core>(
        [this](const std::string& name, const OrderedJson& payload) {
            Bridge::send_event(m_page->view(), name, compact_json(payload));
        },
        [](std::function<void()> job) { post_to_main(std::move(job)); });
    install_facilities();
    m_bridge = std::make_unique<Bridge>(
        m_core->dispatcher(),
        [this](const std::string& title, std::function<void(std::optional<std::string>)> done) {
            // `m_window` is read when a folder is asked for; at construction it is still null.
            pick_folder(m_window, title, std::move(done));
        });
    m_page = std::make_unique<PageHost>(m_allowed, *m_bridge, [this] { show_window(); });
}

WindowApp::~WindowApp() {
    m_core->stop();
    m_tray.reset();
    // After a quit the window may still exist. Its signals are cut here, because a late "destroy"
    // would run `on_destroy` on an object whose page host is already gone.
    if (m_window)
        g_signal_handlers_disconnect_by_data(m_window, this);
    if (m_gtk_app)
        g_signal_handlers_disconnect_by_data(m_gtk_app.get(), this);
}

void WindowApp::install_facilities() {
    auto& shell = m_core->app().shell;
    shell.allow_readable_folder = [this](const std::filesystem::path& folder) {
        m_allowed.add(folder);
    };
    shell.tray_sync = [this] {
        // GTK objects belong to the main thread, so a call from another thread is posted there.
        // `m_tray` is tested when the job runs, since it is null until `setup` has made it.
        auto sync = [this] {
            if (m_tray)
                m_tray->sync(m_core->watching());
        };
        if (on_main_thread())
            sync();
        else
            post_to_main(sync);
    };
}

int WindowApp::run(const char* program) {
    if (auto problem = missing_session_bus()) {
        platform::print_line(*problem);
        return 1;
    }
    // Test automation runs many instances side by side; each must stay on its own.
    auto flags = automation_enabled() ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
    m_gtk_app.reset(gtk_application_new(kApplicationId, flags));
    g_signal_connect(m_gtk_app.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(m_gtk_app.get(), "activate", G_CALLBACK(on_activate), this);
    // GTK gets the program name alone, so no command-line argument reaches its option parsing.
    char* argv[] = {const_cast<char*>(program), nullptr};
    int status = g_application_run(G_APPLICATION(m_gtk_app.get()), 1, argv);
    // g_application_quit makes the loop return 0 even after a failed setup, so `m_status` wins: 1
    // from the setup and 0 from GTK give 1. With `m_status` 0, GTK's own status passes through.
    return m_status ? m_status : status;
}

void WindowApp::on_startup(GApplication* app, gpointer) {
    platform::GPtr<GSimpleAction> quit(g_simple_action_new("quit", nullptr));
    // Connected swapped, so that `app` arrives as the first argument, the one g_application_quit
    // takes.
    g_signal_connect_swapped(quit.get(), "activate", G_CALLBACK(g_application_quit), app);
    // The action map takes its own reference, so `quit` may drop its one at the end of this
    // function.
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit.get()));
    const char* accels[] = {"<Primary>q", nullptr};
    gtk_application_set_accels_for_action(GTK_APPLICATION(app), "app.quit", accels);
}

void WindowApp::on_activate(GApplication* app, gpointer self) {
    auto* window_app = static_cast<WindowApp*>(self);
    // A second launch reaches the running instance here.
    if (window_app->m_window) {
        window_app->show_window();
        return;
    }
    // The window and its page exist before the setup, because the core may send events to the view
    // as soon as it starts.
    window_app->create_window();
    auto ready = window_app->setup();
    if (!ready) {
        platform::print_line("Quietpad: " + ready.error());
        window_app->m_status = 1;
        g_application_quit(app);
    }
}

tray::Actions WindowApp::tray_actions() {
    tray::Actions actions;
    actions.open_review = [this] { show_window(); };
    actions.start_watching = [this] {
        auto started = m_core->start_watching();
        if (!started)
            platform::print_line("Quietpad: start watching failed: " + started.error());
    };
    actions.stop_watching = [this] { m_core->stop_watching(); };
    actions.quit = [this] { g_application_quit(G_APPLICATION(m_gtk_app.get())); };
    return actions;
}

Result<void> WindowApp::setup() {
    // The tray is made before the core starts, so a `tray_sync` during the start finds it. If it
    // cannot be made, TRY returns its error and the core is not started.
    m_tray = TRY(tray::Tray::create(tray_actions()));
    return m_core->start();
}

GtkWindow* WindowApp::find_window(std::string_view label) const {
    return label == kWindowLabel ? m_window : nullptr;
}

void WindowApp::create_window() {
    GtkWidget* window = gtk_application_window_new(m_gtk_app.get());
    // GTK owns the window; this plain pointer is valid until `on_destroy` clears it.
    m_window = GTK_WINDOW(window);
    gtk_window_set_title(m_window, kWindowTitle);
    gtk_window_set_default_size(m_window, kWindowWidth, kWindowHeight);
    gtk_window_set_resizable(m_window, TRUE);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);

    m_page->build(m_window);
    gtk_widget_show_all(window);
    gtk_window_present(m_window);
    gtk_widget_grab_focus(GTK_WIDGET(m_page->view()));
}

void WindowApp::show_window() {
    if (m_window) {
        // A page let go is built again where it was; one not yet gone stays as it is.
        const bool rebuilt = !m_page->view();
        m_page->build(m_window);
        // Only a newly built view takes the focus; a page that stayed keeps it where the user left
        // it.
        if (rebuilt)
            gtk_widget_grab_focus(GTK_WIDGET(m_page->view()));
    }
    tray::show_review_window([this](std::string_view label) { return find_window(label); });
}

gboolean WindowApp::on_delete(GtkWidget* window, GdkEvent*, gpointer self) {
    auto* window_app = static_cast<WindowApp*>(self);
    // FALSE lets GTK's default handler destroy the window, which leads to `on_destroy`; TRUE below
    // keeps the window alive but hidden.
    if (!window_app->m_core->run_in_background())
        return FALSE;
    gtk_widget_hide(window);
    window_app->m_page->let_go();
    // Watching and the captures go on. Without an icon in a tray nothing shows that, so the user
    // is told once how to get the window back and how to quit.
    if (!(window_app->m_tray && window_app->m_tray->shown()) &&
        !window_app->m_told_about_background)
        window_app->tell_about_background();
    return TRUE;
}

void WindowApp::tell_about_background() {
    // Set before anything is sent, so later closes in the same run stay silent.
    m_told_about_background = true;
    platform::print_line(std::string("Quietpad: no tray shows the Quietpad icon; ") +
                         kBackgroundNote);
    platform::GPtr<GNotification> note(g_notification_new(kBackgroundTitle));
    g_notification_set_body(note.get(), kBackgroundNote);
    g_notification_set_priority(note.get(), G_NOTIFICATION_PRIORITY_NORMAL);
    g_application_send_notification(G_APPLICATION(m_gtk_app.get()), "background", note.get());
}

void WindowApp::on_destroy(GtkWidget*, gpointer self) {
    auto* window_app = static_cast<WindowApp*>(self);
    // With the pointer cleared, `find_window` answers null and `show_window` skips building a page
    // into a destroyed window.
    window_app->m_window = nullptr;
    window_app->m_page->forget();
}

} // namespace quietpad::shell

// C linkage and default visibility let the function be found by its plain name from outside a
// shared library. The status is computed before `window_app` is destroyed, so teardown happens
// after the loop has ended.
extern "C" __attribute__((visibility("default"))) int quietpad_shell_main(const char* program) {
    quietpad::shell::WindowApp window_app;
    return window_app.run(program);
}
