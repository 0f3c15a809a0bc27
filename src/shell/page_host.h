#pragma once

#include "platform/gptr.h"
#include "shell/bridge.h"
#include "shell/schemes.h"

#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace quietpad::shell {

/// How long a hidden window waits for its page to tell its route before letting it go anyway.
inline constexpr unsigned kRouteWaitSeconds = 3;
/// How long after the page went its freed memory is handed back to the system.
inline constexpr unsigned kTrimDelaySeconds = 2;

/// The page's life in the window: builds the web view of the page (on a web context of its own,
/// the bridge attached, the link policy applied), lets it go while the window is hidden so that
/// WebKit's processes end, remembers the route it showed and builds it again there, and hands
/// the freed memory back to the system. Under test automation it also serves the WebDriver its
/// view. Main thread only.
class PageHost {
public:
    /// `allowed` and `bridge` must outlive the host. `show_window` shows the window (with its
    /// page built again); the WebDriver's request for a view calls it when there is none.
    PageHost(AllowedFolders& allowed, Bridge& bridge, std::function<void()> show_window);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    /// Builds the page into `window` (which holds nothing else) at the page's address with the
    /// route last remembered; a page not yet let go stays, and a pending let-go is called off. The
    /// window's destruction ends the view and must be told with `forget`.
    void build(GtkWindow* window);
    /// Reads the page's route (its view and project), then lets the page go; a page that does not
    /// answer within `kRouteWaitSeconds` goes with its last route known. Nothing is let go when
    /// the window is shown again first, or when there is no page.
    void let_go();
    /// Forgets the window and the view once GTK destroys them.
    void forget();
    /// The page's view; null while the page is let go.
    WebKitWebView* view() const { return m_view; }

private:
    /// Ends a pending read of the route: its answer is dropped and its deadline removed.
    void end_route_read();
    /// Destroys the view (its web process ends) and, outside automation, the web context (its
    /// network process ends), keeping `route` for the next page; freed memory goes back to the
    /// system `kTrimDelaySeconds` later. Nothing happens when the window is visible again.
    void release(std::string route);
    /// The page's answer to the read of its route; a cancelled read touches nothing.
    static void on_route_read(GObject* view, GAsyncResult* result, gpointer self);
    /// The page did not answer in time: it goes with the route last known.
    static gboolean on_route_wait(gpointer self);
    /// Names the application to the WebDriver and serves it the one view.
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self);
    /// The WebDriver asks for the view: the window is shown, its page built again if it went.
    static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);
    /// Writes "Quietpad: page loaded" once (start-up benchmark only).
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

    AllowedFolders& m_allowed;
    Bridge& m_bridge;
    std::function<void()> m_show_window;
    /// Owned; null while the page is let go outside automation.
    WebKitWebContext* m_context = nullptr;
    GtkWindow* m_window = nullptr;
    /// Owned by the window; null while the page is let go.
    WebKitWebView* m_view = nullptr;
    /// The page's route when its view went: loaded as the next page's address fragment.
    std::string m_route;
    /// The pending read of the route: cancelled, its answer never reaches this host.
    platform::GPtr<GCancellable> m_route_read;
    /// The deadline of that read.
    guint m_route_wait = 0;
    /// The pending hand-back of freed memory after a release.
    guint m_trim_source = 0;
};

} // namespace quietpad::shell
