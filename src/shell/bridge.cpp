/*
 * Connects the page's script messages to native code and sends events back. A message becomes a
 * PendingReply and an Answer callback; its JSON is checked, then call_facility gets the first
 * chance at the name and the dispatcher takes the rest. Whoever handles the call invokes Answer,
 * which posts the result to the main loop, where the promise is settled and the WebKit objects are
 * released. Events take a separate path through send_event, which needs no reply and no attached
 * handler.
 */
#include "shell/bridge.h"

#include "commands/args.h"
#include "platform/login_item.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "shell/main_thread.h"
#include "shell/window_commands.h"

#include <memory>

namespace quietpad::shell {

namespace {

constexpr const char* kMalformedCall = "Malformed call: expected {\"cmd\": name, \"args\": object}";

// Holds the page's pending promise until it is answered. WebKit's objects must only be touched
// on the main thread, so the answer releases them there; the destructor only covers a call that
// was never answered.
class PendingReply {
public:
    // The signal only lends the reply and the context for the length of the handler, so each gets
    // a reference of its own to last until a later answer.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : m_reply(webkit_script_message_reply_ref(reply)),
          m_context(JSC_CONTEXT(g_object_ref(context))) {}
    ~PendingReply() { release(); }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Settles the promise at most once: release() clears m_reply, so a second call returns at the
    // check. It also means that a worker dropping the last shared pointer after the answer touches
    // no WebKit object.
    void answer(const Result<OrderedJson>& result) {
        if (!m_reply)
            return;
        if (result) {
            std::string json = compact_json(*result);
            // The value belongs to the context, and its scope ends before release() lets the
            // context go.
            platform::GPtr<JSCValue> value(jsc_value_new_from_json(m_context.get(), json.c_str()));
            webkit_script_message_reply_return_value(m_reply, value.get());
        } else {
            webkit_script_message_reply_return_error_message(m_reply, result.error().c_str());
        }
        release();
    }

private:
    // Clearing both members makes this harmless to repeat, which happens whenever the destructor
    // follows an answer.
    void release() {
        if (m_reply)
            webkit_script_message_reply_unref(m_reply);
        m_reply = nullptr;
        m_context.reset();
    }

    WebKitScriptMessageReply* m_reply; // a boxed type, not a GObject
    platform::GPtr<JSCContext> m_context;
};

// Start at login launches this very executable.
Result<void> set_login_item(bool enabled) {
    auto executable = TRY(platform::executable_path());
    return platform::set_login_item(enabled, executable);
}

} // namespace

Bridge::Bridge(commands::Dispatcher& dispatcher, PickFolder pick_folder)
    : m_dispatcher(dispatcher), m_pick_folder(std::move(pick_folder)) {}

Bridge::~Bridge() {
    detach();
}

void Bridge::detach() {
    if (m_content_manager) {
        // The signal carries a raw pointer to this bridge, so it has to be disconnected before the
        // bridge goes away; otherwise a later message would call into a dead object.
        g_signal_handlers_disconnect_by_data(m_content_manager.get(), this);
        webkit_user_content_manager_unregister_script_message_handler(m_content_manager.get(),
                                                                      kBridgeHandler);
    }
    m_content_manager.reset();
}

void Bridge::attach(WebKitUserContentManager* content_manager) {
    detach();
    // The view owns the content manager and may go first (a close with background mode off).
    m_content_manager.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content_manager)));
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager,
                                                                           kBridgeHandler, nullptr);
    g_signal_connect(content_manager, "script-message-with-reply-received::qtpd",
                     G_CALLBACK(on_message), this);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self) {
    auto* bridge = static_cast<Bridge*>(self);
    // Shared because std::function needs a copyable callable and PendingReply cannot be copied;
    // the copies of Answer and the posted task all keep the same reply alive.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    // Inline commands answer before dispatch returns and asynchronous ones from a worker; both go
    // through the main loop so that the page is always answered from the main thread.
    Answer answer = [pending](Result<OrderedJson> result) {
        post_to_main([pending, result = std::move(result)] { pending->answer(result); });
    };

    OrderedJson call;
    if (gchar* json = jsc_value_to_json(value, 0)) {
        // Parsing without exceptions gives a discarded value on bad text, and a null string leaves
        // call as JSON null. Neither is an object, so both end in the malformed-call answer below.
        call = OrderedJson::parse(json, nullptr, false);
        g_free(json);
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
        answer(fail(kMalformedCall));
        return TRUE;
    }
    std::string name = call["cmd"].get<std::string>();
    OrderedJson args = OrderedJson::object();
    // Absent or null arguments count as an empty object, so {"cmd": "x"} is valid, while {"cmd":
    // "x", "args": [1]} is refused.
    if (call.contains("args") && !call["args"].is_null()) {
        if (!call["args"].is_object()) {
            answer(fail(kMalformedCall));
            return TRUE;
        }
        args = std::move(call["args"]);
    }
    // The facilities only read args, so it is still whole when they decline the name and it is
    // moved to the dispatcher.
    if (!bridge->call_facility(name, args, answer))
        bridge->m_dispatcher.dispatch(name, std::move(args), answer);
    return TRUE;
}

// True means the name was recognised, even when its arguments were wrong and an error was
// answered. Returning false after answering would send the same call to the dispatcher as well.
bool Bridge::call_facility(const std::string& name, const OrderedJson& args, const Answer& answer) {
    commands::Args read(name, args);
    if (name == kPickFolderCommand) {
        auto title = read.text("title");
        if (!title) {
            answer(fail(title.error()));
            return true;
        }
        // The dialog may finish after this function has returned, so answer is captured by copy.
        // No chosen folder reaches the page as null, not as an error.
        m_pick_folder(*title, [answer](std::optional<std::string> folder) {
            answer(folder ? OrderedJson(*folder) : OrderedJson(nullptr));
        });
        return true;
    }
    if (name == kIsLoginItemEnabledCommand) {
        answer(OrderedJson(platform::login_item_enabled()));
        return true;
    }
    if (name == kSetLoginItemCommand) {
        auto enabled = read.boolean("enabled");
        if (!enabled) {
            answer(fail(enabled.error()));
            return true;
        }
        auto outcome = set_login_item(*enabled);
        // A successful Result<void> has no value to turn into JSON, so the page gets null.
        answer(outcome ? Result<OrderedJson>(OrderedJson(nullptr))
                       : Result<OrderedJson>(fail(outcome.error())));
        return true;
    }
    if (name == kGetVersionCommand) {
        answer(OrderedJson(std::string(platform::kVersion)));
        return true;
    }
    return false;
}

void Bridge::send_event(WebKitWebView* view, const std::string& name, const std::string& payload) {
    if (!view)
        return;
    // The payload travels as a string argument, never spliced into the script's text.
    static constexpr const char* kScript =
        "window.dispatchEvent(new CustomEvent('qtpd-event', "
        "{detail: {name: name, payload: JSON.parse(payload)}}));";
    GVariantBuilder builder;
    // The dictionary's keys become the variables name and payload in the script, so they must
    // match the names used there. A payload of {"a":1} arrives as text and becomes an object
    // through JSON.parse, so it has to be valid JSON.
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(name.c_str()));
    g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    // The builder returns a floating reference; sinking it makes it ours, to be paired with the
    // unref after the call.
    GVariant* args = g_variant_ref_sink(g_variant_builder_end(&builder));
    // No completion callback is given, so an exception thrown by the script is not reported here.
    webkit_web_view_call_async_javascript_function(view, kScript, -1, args, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr);
    g_variant_unref(args);
}

} // namespace quietpad::shell
