#include "shell/web_page.h"

#include "platform/gptr.h"

#include <gdk/gdkx.h>

namespace quietpad::shell {

WebKitWebContext* new_page_context(AllowedFolders& allowed, bool automation) {
    // A context of its own rather than the default one, which lives as long as the process:
    // dropping this one ends the network process too.
    WebKitWebContext* context = webkit_web_context_new();
    register_schemes(context, allowed);
    if (automation)
        webkit_web_context_set_automation_allowed(context, TRUE);
    return context;
}

WebKitWebView* new_page_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             bool automation) {
    platform::GPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
    // On X11 the page is drawn without OpenGL compositing: the web process then keeps no GL
    // buffers and no software GL pipeline busy for a small page, which halves its memory and
    // most of its CPU while an animation runs. The window repaints as usual, but WebDriver's
    // snapshot of a view drawn that way stalls once the page's style changes (WebKitGTK 2.50),
    // so test automation keeps WebKit's default, and so does Wayland, where it stalls at once.
    if (!automation && GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The view takes its own references to the content manager and the settings.
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content, "settings", settings.get(),
                                        "is-controlled-by-automation", automation, nullptr));
}

} // namespace quietpad::shell
