#pragma once

#include "shell/schemes.h"

#include <webkit2/webkit2.h>

namespace quietpad::shell {

/// The web process's memory limit in MB: above a part of it WebKit frees caches and collects
/// garbage, so the page's process stays small while it shows a small page.
inline constexpr unsigned kWebProcessMemoryLimitMb = 256;

/// A new web context for the page (the caller owns the reference): the document-viewer cache
/// model, memory-pressure settings for its web processes, both page schemes registered, and
/// automation allowed when `automation` (only one context of a process may allow it). Its own
/// website data manager keeps the default persistent folders, so localStorage outlives it.
/// `allowed` must outlive the context.
WebKitWebContext* new_page_context(AllowedFolders& allowed, bool automation);

/// A new web view of the page on `context`, with the bridge's content manager and the page's
/// settings (no script-opened windows, no file access, no hardware acceleration). Floating, as
/// GTK widgets are.
WebKitWebView* new_page_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             bool automation);

} // namespace quietpad::shell
