/*
 * Finds a command by name in the shared table, runs it on the calling thread or on the pool, and
 * hands its result to the reply; call turns that reply into a blocking wait.
 */
#include "commands/dispatcher.h"

#include <future>

namespace quietpad::commands {

Dispatcher::Dispatcher(state::Application& app, std::size_t workers)
    : m_app(app), m_pool(workers) {}

void Dispatcher::dispatch(std::string_view name, OrderedJson args, Reply reply) {
    auto const& table = command_table();
    auto it = table.find(name);
    if (it == table.end()) {
        reply(fail("Command " + std::string(name) + " not found"));
        return;
    }
    Command const& command = it->second;
    if (command.runs == Runs::Inline) {
        reply(command.handler(m_app, Args(it->first, args)));
        return;
    }
    // The command and its name are held by reference because the table keeps them; the arguments
    // and reply are moved in, since dispatch may return before the job runs.
    m_pool.post([this, &command, &key = it->first, args = std::move(args),
                 reply = std::move(reply)] { reply(command.handler(m_app, Args(key, args))); });
}

Result<OrderedJson> Dispatcher::call(std::string_view name, OrderedJson args) {
    std::promise<Result<OrderedJson>> answer;
    auto future = answer.get_future();
    dispatch(name, std::move(args),
             [&answer](Result<OrderedJson> result) { answer.set_value(std::move(result)); });
    return future.get();
}

} // namespace quietpad::commands
