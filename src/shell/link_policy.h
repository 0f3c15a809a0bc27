#pragma once

#include <webkit2/webkit2.h>

namespace quietpad::shell {

/// Keeps `view` on the page: a navigation within the page's origin goes ahead, any other is
/// refused; a link asking for a new window opens in the system's handler when it is a web page,
/// an e-mail address or a telephone number, and nothing ever opens a second window. A link the
/// system cannot open is one line on standard error.
void apply_link_policy(WebKitWebView* view);

} // namespace quietpad::shell
