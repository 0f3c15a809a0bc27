#include "shell/web_page.h"

#include "platform/gptr.h"

namespace quietpad::shell {

namespace {

// A smaller limit than WebKit's default (a share of the machine's memory) for one small
// local page; WebKit starts freeing at the conservative threshold and harder at the strict one.
WebKitMemoryPressureSettings* web_process_pressure() {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, kWebProcessMemoryLimitMb);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.33);
    webkit_memory_pressure_settings_set_strict_threshold(settings, 0.5);
    return settings;
}

} // namespace

WebKitWebContext* new_page_context(AllowedFolders& allowed, bool automation) {
    WebKitMemoryPressureSettings* pressure = web_process_pressure();
    auto* context = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    // One local document: no page cache, the smallest memory caches.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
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
    // Software rendering keeps compositing buffers the page has no use for.
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The view takes its own references to the content manager and the settings.
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content, "settings", settings.get(),
                                        "is-controlled-by-automation", automation, nullptr));
}

} // namespace quietpad::shell
