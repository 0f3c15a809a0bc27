#pragma once

#include "commands/dispatcher.h"
#include "platform/gptr.h"
#include "platform/json.h"

#include <functional>
#include <string>
#include <webkit2/webkit2.h>

namespace quietpad::shell {

/// The name of the page's message handler: `window.webkit.messageHandlers.qtpd`.
inline constexpr const char* kBridgeHandler = "qtpd";
/// The DOM event on `window` that carries every application event to the page.
inline constexpr const char* kPageEvent = "qtpd-event";

/// Carries the page's calls ({"cmd": name, "args": object}) to the dispatcher and the window's
/// own facilities (the folder dialog, start at login, the version), and answers each on the main
/// thread: the result as JSON, or a rejection whose message is the error text exactly.
class Bridge {
public:
    /// Answers the folder picker's request of the page (title, then the answer callback).
    using PickFolder =
        std::function<void(const std::string&, std::function<void(std::optional<std::string>)>)>;

    Bridge(commands::Dispatcher& dispatcher, PickFolder pick_folder);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    /// Registers the "qtpd" handler (with reply) on the content manager of a new view, after
    /// detaching from the previous one. The bridge keeps a reference until it detaches.
    void attach(WebKitUserContentManager* content_manager);

    /// Unregisters the handler and lets the content manager go (before its view is destroyed);
    /// calls of that view still pending are answered to nobody. Harmless when not attached.
    void detach();

    /// Dispatches `name` as a DOM CustomEvent "qtpd-event" with detail {name, payload} on the
    /// page's window. Main thread only; nothing happens when the view is null.
    static void send_event(WebKitWebView* view, const std::string& name,
                           const std::string& payload);

private:
    /// One call of the page; always answers (TRUE: the reply is kept until then).
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    /// Answers the page; callable from any thread.
    using Answer = std::function<void(Result<OrderedJson>)>;
    /// Answers the window's own facilities ("shell_…"); false for any other name.
    bool call_facility(const std::string& name, const OrderedJson& args, const Answer& answer);

    commands::Dispatcher& m_dispatcher;
    PickFolder m_pick_folder;
    platform::GPtr<WebKitUserContentManager> m_content_manager;
};

} // namespace quietpad::shell
