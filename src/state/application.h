#pragma once

#include "platform/result.h"
#include "state/app_context.h"
#include "state/app_state.h"
#include "storage/records.h"

#include <functional>
#include <string>
#include <vector>

namespace quietpad::state {

/// The application handle the commands receive: the shared state, the way events reach the page,
/// and the window's facilities. One per desktop process; tests build their own.
struct Application {
    /// The review view's search (project, query) as the desktop's core runs it, with the log's
    /// index kept open and its own watch asked directly; empty elsewhere, where each search
    /// opens the index for itself.
    using Search = std::function<Result<std::vector<storage::SearchHit>>(const std::string&,
                                                                         const std::string&)>;

    AppState state;
    EventSink emit;
    AppContext shell;
    Search search;

    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    /// Stops the watchers first: their callbacks reach the rest of the state.
    ~Application() {
        state.watch.with([](WatchStateHolder& holder) { holder.watchers.clear(); });
    }
};

} // namespace quietpad::state
