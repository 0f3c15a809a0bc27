/*
 * Boxes each job on the heap as one idle source's data; the destroy notify frees it whether the
 * job ran or was dropped.
 */
#include "shell/main_thread.h"

#include <glib.h>

namespace quietpad::shell {

void post_to_main(std::function<void()> job) {
    auto* boxed = new std::function<void()>(std::move(job));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace quietpad::shell
