#include "shell/desktop.h"

#include "capture/integrations.h"
#include "log/index.h"
#include "log/watch_link.h"
#include "shell/folder_picker.h"
#include "shell/main_thread.h"
#include "shell/print_line.h"
#include "shell/tray_actions.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "tray/tray.h"
#include "watcher/project_watcher.h"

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
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::nullopt;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        if (std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec))
            return std::nullopt;
    }
    return "Quietpad: no D-Bus session bus is running (DBUS_SESSION_BUS_ADDRESS is unset); start "
           "Quietpad from your desktop session, or run it as: dbus-run-session quietpad";
}

bool on_main_thread() {
    return g_main_context_is_owner(g_main_context_default());
}

} // namespace

Desktop::Desktop() {
    m_dispatcher = std::make_unique<commands::Dispatcher>(m_app);
    m_agent_poll = std::make_unique<CoreAgentPoll>(*m_dispatcher);
    install_facilities();
    m_bridge = std::make_unique<Bridge>(
        *m_dispatcher,
        [this](const std::string& title, std::function<void(std::optional<std::string>)> done) {
            pick_folder(m_window, title, std::move(done));
        });
    m_page = std::make_unique<PageHost>(m_allowed, *m_bridge, [this] { show_window(); });
    // The application-data folder and its lower-case spelling may hold screenshots too.
    if (auto data = storage::app_data_root()) {
        m_allowed.add(*data);
        m_allowed.add(data->parent_path() / "qtpd");
    }
}

Desktop::~Desktop() {
    tray::shutdown();
    m_agent_poll->stop();
    if (m_window)
        g_signal_handlers_disconnect_by_data(m_window, this);
    if (m_gtk_app)
        g_signal_handlers_disconnect_by_data(m_gtk_app.get(), this);
}

void Desktop::install_facilities() {
    auto& shell = m_app.shell;
    shell.allow_readable_folder = [this](const std::filesystem::path& folder) {
        m_allowed.add(folder);
    };
    shell.tray_sync = [this] {
        if (on_main_thread())
            tray::sync(state::watch_state(m_app.state));
        else
            post_to_main([this] { tray::sync(state::watch_state(m_app.state)); });
    };
    shell.data_root_changed = [this] {
        announce_new_entries();
        // The watch is started and stopped on the main thread only.
        if (on_main_thread())
            watch_for_index();
        else
            post_to_main([this] { watch_for_index(); });
    };
    m_app.emit = [this](const std::string& name, const OrderedJson& payload) {
        post_to_main([this, name, json = compact_json(payload)] {
            Bridge::send_event(m_page->view(), name, json);
        });
    };
}

int Desktop::run(const char* program) {
    if (auto problem = missing_session_bus()) {
        print_line(*problem);
        return 1;
    }
    // Test automation runs many instances side by side; each must stay on its own.
    auto flags = automation_enabled() ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
    m_gtk_app.reset(gtk_application_new(kApplicationId, flags));
    g_signal_connect(m_gtk_app.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(m_gtk_app.get(), "activate", G_CALLBACK(on_activate), this);
    char* argv[] = {const_cast<char*>(program), nullptr};
    int status = g_application_run(G_APPLICATION(m_gtk_app.get()), 1, argv);
    return m_status ? m_status : status;
}

void Desktop::on_startup(GApplication* app, gpointer) {
    platform::GPtr<GSimpleAction> quit(g_simple_action_new("quit", nullptr));
    g_signal_connect_swapped(quit.get(), "activate", G_CALLBACK(g_application_quit), app);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit.get()));
    const char* accels[] = {"<Primary>q", nullptr};
    gtk_application_set_accels_for_action(GTK_APPLICATION(app), "app.quit", accels);
}

void Desktop::on_activate(GApplication* app, gpointer self) {
    auto* desktop = static_cast<Desktop*>(self);
    // A second launch reaches the running instance here.
    if (desktop->m_window) {
        desktop->show_window();
        return;
    }
    desktop->create_window();
    auto ready = desktop->setup();
    if (!ready) {
        print_line("Quietpad: " + ready.error());
        desktop->m_status = 1;
        g_application_quit(app);
    }
}

Result<void> Desktop::setup() {
    TRY(tray::init(tray_actions(
        m_app, [this] { show_window(); },
        [this] { g_application_quit(G_APPLICATION(m_gtk_app.get())); })));

    auto root = TRY(storage::data_root());
    m_allowed.add(root);

    load_config();
    auto folders = m_app.state.watched_folders.with([](const auto& list) { return list; });
    for (auto const& problem : capture::refresh_installed_integrations(folders))
        print_line("Quietpad: " + problem);

    auto started = watcher::start(m_app);
    if (!started)
        print_line("Quietpad: auto-start watching skipped: " + started.error());
    announce_new_entries();
    watch_for_index();
    // The core alone polls the agents' logs, page or no page; the entries it writes reach the
    // page as capture events through the announcer.
    m_agent_poll->start();
    return {};
}

void Desktop::announce_new_entries() {
    auto announcing = m_announcer.restart();
    if (!announcing)
        print_line("Quietpad: entries written by other programs are not shown as they come: " +
                   announcing.error());
}

void Desktop::watch_for_index() {
    m_index_build.reset();
    m_index_watch.reset();
    auto const root = storage::data_root();
    if (!root)
        return;
    auto const index = log::index_file_for(*root);
    if (!index)
        return;
    m_index_watch = watcher::IndexWatch::start(*root, log::watch_socket_for(*index));
    // The index is built or caught up in the background once the watch is in place, so that
    // it also stores how far it caught up with the watch.
    log::BackgroundBuild::Options options;
    if (auto* const watch = m_index_watch.get())
        options.before = [watch] { (void)watch->wait_listening(); };
    m_index_build = log::BackgroundBuild::start(*root, std::move(options));
}

void Desktop::load_config() {
    auto folders = storage::load_watched_folders();
    m_app.state.watched_folders.with([&](auto& list) { list = std::move(folders); });
}

GtkWindow* Desktop::find_window(std::string_view label) const {
    return label == kWindowLabel ? m_window : nullptr;
}

void Desktop::create_window() {
    GtkWidget* window = gtk_application_window_new(m_gtk_app.get());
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

void Desktop::show_window() {
    if (m_window) {
        // A page let go is built again where it was; one not yet gone stays as it is.
        const bool rebuilt = !m_page->view();
        m_page->build(m_window);
        if (rebuilt)
            gtk_widget_grab_focus(GTK_WIDGET(m_page->view()));
    }
    tray::show_review_window([this](std::string_view label) { return find_window(label); });
}

gboolean Desktop::on_delete(GtkWidget* window, GdkEvent*, gpointer self) {
    if (!storage::settings::run_in_background())
        return FALSE;
    gtk_widget_hide(window);
    auto* desktop = static_cast<Desktop*>(self);
    desktop->m_page->let_go();
    // Watching and the captures go on. Without an icon in a tray nothing shows that, so the user
    // is told once how to get the window back and how to quit.
    if (!tray::shown() && !desktop->m_told_about_background)
        desktop->tell_about_background();
    return TRUE;
}

void Desktop::tell_about_background() {
    m_told_about_background = true;
    print_line(std::string("Quietpad: no tray shows the Quietpad icon; ") + kBackgroundNote);
    platform::GPtr<GNotification> note(g_notification_new(kBackgroundTitle));
    g_notification_set_body(note.get(), kBackgroundNote);
    g_notification_set_priority(note.get(), G_NOTIFICATION_PRIORITY_NORMAL);
    g_application_send_notification(G_APPLICATION(m_gtk_app.get()), "background", note.get());
}

void Desktop::on_destroy(GtkWidget*, gpointer self) {
    auto* desktop = static_cast<Desktop*>(self);
    desktop->m_window = nullptr;
    desktop->m_page->forget();
}

} // namespace quietpad::shell

extern "C" __attribute__((visibility("default"))) int quietpad_shell_main(const char* program) {
    quietpad::shell::Desktop desktop;
    return desktop.run(program);
}
