#pragma once

#include "commands/args.h"
#include "commands/worker_pool.h"
#include "platform/json.h"
#include "platform/result.h"
#include "state/application.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quietpad::commands {

/// Where a command runs: on the caller's thread before the next call, or on a worker.
enum class Runs { Inline, Async };

/// One named command: reads its arguments (failing before any work when one is missing or
/// mistyped) and answers a JSON result or an error text.
struct Command {
    Runs runs;
    std::function<Result<OrderedJson>(state::Application&, const Args&)> handler;
};

/// Every named command the page may call, by name.
const std::map<std::string, Command, std::less<>>& command_table();

/// Takes named calls from the page (or a test) and answers each exactly once.
class Dispatcher {
public:
    using Reply = std::function<void(Result<OrderedJson>)>;

    /// Up to `max_workers` threads run the asynchronous commands, each on its own; a call finding
    /// every one of them busy waits for the first to become free.
    explicit Dispatcher(state::Application& app, std::size_t max_workers = kMaxWorkers);

    /// Enough for every asynchronous command the page can have running at once, with room for
    /// repeated clicks, while a runaway caller still cannot start threads without bound.
    static constexpr std::size_t kMaxWorkers = 32;

    /// Runs an inline command now and replies before returning; hands an asynchronous one to a
    /// worker and replies from that worker's thread when it ends. An unknown name is refused
    /// with "Command <name> not found".
    void dispatch(std::string_view name, OrderedJson args, Reply reply);

    /// Dispatches and waits for the answer, whichever way the command runs.
    [[nodiscard]] Result<OrderedJson> call(std::string_view name, OrderedJson args);

private:
    state::Application& m_app;
    WorkerPool m_pool;
};

} // namespace quietpad::commands
