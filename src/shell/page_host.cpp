#include "shell/page_host.h"

#include "platform/console.h"
#include "platform/version.h"
#include "shell/folder_picker.h"
#include "shell/link_policy.h"
#include "shell/memory_release.h"
#include "shell/web_page.h"

#include <cstdlib>
#include <string_view>

namespace quietpad::shell {

namespace {

// The page answers a read of its route with this script (see ui/src/app/route.ts).
constexpr const char* kReadRoute = "typeof window.qtpdRoute === 'string' ? window.qtpdRoute : ''";

} // namespace

PageHost::PageHost(AllowedFolders& allowed, Bridge& bridge, std::function<void()> show_window)
    : m_allowed(allowed), m_bridge(bridge), m_show_window(std::move(show_window)) {}

PageHost::~PageHost() {
    end_route_read();
    if (m_trim_source)
        g_source_remove(m_trim_source);
    if (m_view)
        g_signal_handlers_disconnect_by_data(m_view, this);
    if (m_context) {
        g_signal_handlers_disconnect_by_data(m_context, this);
        g_object_unref(m_context);
    }
}

void PageHost::build(GtkWindow* window) {
    // Shown again before the page answered: it stays, and so does its route.
    end_route_read();
    m_window = window;
    if (m_view)
        return;
    const bool automation = automation_enabled();
    if (!m_context) {
        m_context = new_page_context(m_allowed, automation);
        if (automation)
            g_signal_connect(m_context, "automation-started", G_CALLBACK(on_automation_started),
                             this);
    }
    platform::GPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    m_bridge.attach(content.get());
    m_view = new_page_view(m_context, content.get(), automation);
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));

    apply_link_policy(m_view);
    // The start-up benchmark times the page's first complete load from outside.
    const char* report = std::getenv("QUIETPAD_REPORT_PAGE_LOAD");
    if (report && std::string_view(report) == "1")
        g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect_swapped(m_view, "close", G_CALLBACK(gtk_widget_destroy), m_window);

    std::string uri = std::string(kPageUrl) + (m_route.empty() ? "" : "#" + m_route);
    webkit_web_view_load_uri(m_view, uri.c_str());
    gtk_widget_show(GTK_WIDGET(m_view));
}

void PageHost::let_go() {
    if (!m_view)
        return;
    end_route_read();
    m_route_read.reset(g_cancellable_new());
    // The read and its deadline race; whichever comes first ends the other, and both hold only
    // `this`, which the cancellable and the source's removal keep from outliving the host.
    webkit_web_view_evaluate_javascript(m_view, kReadRoute, -1, nullptr, nullptr,
                                        m_route_read.get(), on_route_read, this);
    m_route_wait = g_timeout_add_seconds(kRouteWaitSeconds, on_route_wait, this);
}

void PageHost::on_route_read(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    std::string route;
    if (JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
        if (jsc_value_is_string(value)) {
            gchar* text = jsc_value_to_string(value);
            route = text;
            g_free(text);
        }
        g_object_unref(value);
    }
    // GTask answers a read whose cancellable was cancelled with this error, whatever the page
    // did: the host that started it has moved on or is gone.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled)
        return;
    auto* host = static_cast<PageHost*>(self);
    host->end_route_read();
    host->release(std::move(route));
}

gboolean PageHost::on_route_wait(gpointer self) {
    auto* host = static_cast<PageHost*>(self);
    host->m_route_wait = 0;
    host->end_route_read();
    host->release(host->m_route);
    return G_SOURCE_REMOVE;
}

void PageHost::end_route_read() {
    if (m_route_read)
        g_cancellable_cancel(m_route_read.get());
    m_route_read.reset();
    if (m_route_wait)
        g_source_remove(m_route_wait);
    m_route_wait = 0;
}

void PageHost::release(std::string route) {
    if (!m_view || !m_window || gtk_widget_get_visible(GTK_WIDGET(m_window)))
        return;
    // A route is a query text; anything else would not name a place in the page.
    m_route = route.find_first_of("#/ ") == std::string::npos ? std::move(route) : "";
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_view, m_window);
    m_bridge.detach();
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
    // WebKit lets go of its objects over the next main-loop turns; the memory is handed back
    // after.
    if (!m_trim_source)
        m_trim_source = g_timeout_add_seconds(
            kTrimDelaySeconds,
            [](gpointer self) -> gboolean {
                static_cast<PageHost*>(self)->m_trim_source = 0;
                release_unused_memory();
                return G_SOURCE_REMOVE;
            },
            this);
}

void PageHost::forget() {
    end_route_read();
    m_window = nullptr;
    m_view = nullptr;
}

void PageHost::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    platform::print_line("Quietpad: page loaded");
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), self);
}

void PageHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                     gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Quietpad");
    webkit_application_info_set_version(info, platform::kVersionMajor, platform::kVersionMinor,
                                        platform::kVersionPatch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The session lives as long as the context, which this host holds until it goes.
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), self);
}

WebKitWebView* PageHost::on_create_web_view(WebKitAutomationSession*, gpointer self) {
    auto* host = static_cast<PageHost*>(self);
    if (!host->m_view)
        host->m_show_window();
    return host->m_view;
}

} // namespace quietpad::shell
