#include "shell/desktop.h"

#include "capture/integrations.h"
#include "platform/login_item.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "shell/folder_picker.h"
#include "shell/main_thread.h"
#include "shell/memory_release.h"
#include "shell/web_page.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "tray/tray.h"
#include "watcher/project_watcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::shell {

namespace {

void print_line(const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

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
    m_core_poll = std::make_unique<CoreAgentPoll>(*m_dispatcher);
    install_facilities();
    m_bridge = std::make_unique<Bridge>(
        *m_dispatcher, m_app.shell,
        [this](const std::string& title, std::function<void(std::optional<std::string>)> done) {
            pick_folder(m_window, title, std::move(done));
        });
    // The application-data folder and its lower-case spelling may hold screenshots too.
    if (auto data = storage::app_data_root()) {
        m_allowed.add(*data);
        m_allowed.add(data->parent_path() / "qtpd");
    }
}

Desktop::~Desktop() {
    tray::shutdown();
    m_core_poll->stop();
    if (m_trim_source)
        g_source_remove(m_trim_source);
    if (m_view)
        g_signal_handlers_disconnect_by_data(m_view, this);
    if (m_window)
        g_signal_handlers_disconnect_by_data(m_window, this);
    if (m_context)
        g_signal_handlers_disconnect_by_data(m_context, this);
    if (m_gtk_app)
        g_signal_handlers_disconnect_by_data(m_gtk_app.get(), this);
}

void Desktop::install_facilities() {
    auto& shell = m_app.shell;
    shell.version = std::string(platform::kVersion);
    shell.allow_readable_folder = [this](const std::filesystem::path& folder) {
        m_allowed.add(folder);
    };
    shell.tray_sync = [this] {
        if (on_main_thread())
            tray::sync(state::watch_state(m_app.state));
        else
            post_to_main([this] { tray::sync(state::watch_state(m_app.state)); });
    };
    // The commands ask synchronously; the dialog answers through the main loop, which keeps
    // running here until it does.
    shell.pick_folder = [this](const std::string& title) {
        std::optional<std::string> folder;
        bool answered = false;
        pick_folder(m_window, title, [&](std::optional<std::string> picked) {
            folder = std::move(picked);
            answered = true;
        });
        while (!answered)
            g_main_context_iteration(nullptr, TRUE);
        return folder;
    };
    shell.login_item_enabled = [] { return platform::login_item_enabled(); };
    shell.set_login_item = [](bool enabled) -> Result<void> {
        auto executable = TRY(platform::executable_path());
        return platform::set_login_item(enabled, executable);
    };
    shell.data_root_changed = [this] { announce_new_entries(); };
    m_app.emit = [this](const std::string& name, const OrderedJson& payload) {
        post_to_main(
            [this, name, json = compact_json(payload)] { Bridge::send_event(m_view, name, json); });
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
    tray::Actions actions;
    actions.open_review = [this] { show_window(); };
    actions.start_watching = [this] {
        auto started = watcher::start(m_app);
        if (!started)
            print_line("Quietpad: start watching failed: " + started.error());
    };
    actions.stop_watching = [this] { watcher::stop(m_app); };
    actions.quit = [this] { g_application_quit(G_APPLICATION(m_gtk_app.get())); };
    TRY(tray::init(std::move(actions)));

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
    return {};
}

void Desktop::announce_new_entries() {
    auto announcing = m_announcer.restart();
    if (!announcing)
        print_line("Quietpad: entries written by other programs are not shown as they come: " +
                   announcing.error());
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

    build_page(kPageUrl);
    gtk_widget_show_all(window);
    gtk_window_present(m_window);
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void Desktop::build_page(const char* uri) {
    const bool automation = automation_enabled();
    if (!m_context) {
        m_context = new_page_context(m_allowed, automation);
        if (automation)
            g_signal_connect(m_context, "automation-started", G_CALLBACK(on_automation_started),
                             this);
    }
    platform::GPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    m_bridge->attach(content.get());
    m_view = new_page_view(m_context, content.get(), automation);
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));

    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    // The start-up benchmark times the page's first complete load from outside.
    const char* report = std::getenv("QUIETPAD_REPORT_PAGE_LOAD");
    if (report && std::string_view(report) == "1")
        g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect_swapped(m_view, "close", G_CALLBACK(gtk_widget_destroy), m_window);

    ++m_page_generation;
    webkit_web_view_load_uri(m_view, uri);
    gtk_widget_show(GTK_WIDGET(m_view));
    m_core_poll->stop();
}

namespace {

// The page answers a read of its route with this script (see ui/src/app/route.ts).
constexpr const char* kReadRoute = "typeof window.qtpdRoute === 'string' ? window.qtpdRoute : ''";

struct RouteRead {
    Desktop* desktop;
    unsigned generation;
};

} // namespace

void Desktop::let_page_go() {
    if (!m_view)
        return;
    webkit_web_view_evaluate_javascript(
        m_view, kReadRoute, -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<RouteRead> read(static_cast<RouteRead*>(data));
            GError* error = nullptr;
            std::string route;
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                             result, &error)) {
                if (jsc_value_is_string(value)) {
                    gchar* text = jsc_value_to_string(value);
                    route = text;
                    g_free(text);
                }
                g_object_unref(value);
            }
            g_clear_error(&error);
            read->desktop->release_page(read->generation, std::move(route));
        },
        new RouteRead{this, m_page_generation});
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, kRouteWaitSeconds,
        [](gpointer data) -> gboolean {
            auto* read = static_cast<RouteRead*>(data);
            read->desktop->release_page(read->generation, read->desktop->m_page_route);
            return G_SOURCE_REMOVE;
        },
        new RouteRead{this, m_page_generation},
        [](gpointer data) { delete static_cast<RouteRead*>(data); });
}

void Desktop::release_page(unsigned generation, std::string route) {
    if (!m_view || generation != m_page_generation || !m_window ||
        gtk_widget_get_visible(GTK_WIDGET(m_window)))
        return;
    // A route is a query text; anything else would not name a place in the page.
    m_page_route = route.find_first_of("#/ ") == std::string::npos ? std::move(route) : "";
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_view, m_window);
    m_bridge->detach();
    // The window holds the view's only reference: destroying it ends its web process. Events
    // for the page find no view and are dropped.
    gtk_widget_destroy(GTK_WIDGET(m_view));
    m_view = nullptr;
    // Automation allows one context per process and the driver's session holds this one.
    if (!automation_enabled() && m_context) {
        g_signal_handlers_disconnect_by_data(m_context, this);
        g_object_unref(m_context);
        m_context = nullptr;
    }
    m_core_poll->start();
    // WebKit lets go of its objects over the next main-loop turns; the memory is handed back
    // after.
    if (!m_trim_source)
        m_trim_source = g_timeout_add_seconds(
            2,
            [](gpointer self) -> gboolean {
                static_cast<Desktop*>(self)->m_trim_source = 0;
                release_unused_memory();
                return G_SOURCE_REMOVE;
            },
            this);
}

void Desktop::show_window() {
    if (m_window && !m_view) {
        std::string uri = std::string(kPageUrl) + (m_page_route.empty() ? "" : "#" + m_page_route);
        build_page(uri.c_str());
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
    }
    tray::show_review_window([this](std::string_view label) { return find_window(label); });
}

gboolean Desktop::on_delete(GtkWidget* window, GdkEvent*, gpointer self) {
    if (!storage::settings::run_in_background())
        return FALSE;
    gtk_widget_hide(window);
    auto* desktop = static_cast<Desktop*>(self);
    desktop->let_page_go();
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

void Desktop::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    print_line("Quietpad: page loaded");
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), self);
}

void Desktop::on_destroy(GtkWidget*, gpointer self) {
    auto* desktop = static_cast<Desktop*>(self);
    desktop->m_window = nullptr;
    desktop->m_view = nullptr;
}

gboolean Desktop::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view target = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        if (target.starts_with(std::string(kPageOrigin) + "/"))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // A link asking for a new window: web pages, e-mail addresses and telephone numbers go to
    // the system's handler; nothing ever opens a second window.
    for (const char* scheme : {"http:", "https:", "mailto:", "tel:"}) {
        if (g_ascii_strncasecmp(uri ? uri : "", scheme, std::string_view(scheme).size()) == 0) {
            GError* error = nullptr;
            if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
                print_line(std::string("Quietpad: cannot open link: ") + error->message);
                g_clear_error(&error);
            }
            break;
        }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void Desktop::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Quietpad");
    webkit_application_info_set_version(info, platform::kVersionMajor, platform::kVersionMinor,
                                        platform::kVersionPatch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) {
                         auto* desktop = static_cast<Desktop*>(self);
                         if (!desktop->m_view)
                             desktop->show_window();
                         return desktop->m_view;
                     }),
                     self);
}

} // namespace quietpad::shell

extern "C" __attribute__((visibility("default"))) int quietpad_shell_main(const char* program) {
    quietpad::shell::Desktop desktop;
    return desktop.run(program);
}
