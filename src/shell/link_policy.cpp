#include "shell/link_policy.h"

#include "platform/console.h"
#include "shell/schemes.h"

#include <string>
#include <string_view>

namespace quietpad::shell {

namespace {

// Hands a link that asked for a new window to the system when its scheme is one a user expects
// to open elsewhere.
void open_outside(const char* uri) {
    for (const char* scheme : {"http:", "https:", "mailto:", "tel:"}) {
        if (g_ascii_strncasecmp(uri, scheme, std::string_view(scheme).size()) != 0)
            continue;
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
            platform::print_line(std::string("Quietpad: cannot open link: ") + error->message);
            g_clear_error(&error);
        }
        return;
    }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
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
    open_outside(uri ? uri : "");
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

} // namespace

void apply_link_policy(WebKitWebView* view) {
    // The handler keeps no state, so it needs no data and goes with the view.
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

} // namespace quietpad::shell
