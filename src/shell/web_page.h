#pragma once

#include "shell/schemes.h"

#include <webkit2/webkit2.h>

namespace quietpad::shell {

/// A new web context for the page (the caller owns the reference): both page schemes
/// registered, and automation allowed when `automation` (only one context of a process may
/// allow it). Its website data manager keeps the default persistent folders, as the default
/// context's does, so localStorage outlives it. `allowed` must outlive the context.
WebKitWebContext* new_page_context(AllowedFolders& allowed, bool automation);

/// A new web view of the page on `context`, with the bridge's content manager and the page's
/// settings (no script-opened windows, no file access; on X11 outside automation, no hardware
/// acceleration).
/// Floating, as GTK widgets are.
WebKitWebView* new_page_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             bool automation);

} // namespace quietpad::shell
