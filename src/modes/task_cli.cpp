#include "modes/modes.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::modes {
namespace {

constexpr std::string_view kUsage = "usage: --qtpd-task <list|add|move|delete> ...";
constexpr std::string_view kListUsage = "usage: --qtpd-task list <project>";
constexpr std::string_view kAddUsage =
    "usage: --qtpd-task add <project> <title> [--column c] [--tag t] [--description d]";
constexpr std::string_view kMissingTitle = "missing <title>";
constexpr std::string_view kMoveUsage = "usage: --qtpd-task move <project> <id> <column>";
constexpr std::string_view kDeleteUsage = "usage: --qtpd-task delete <project> <id>";
constexpr tasks::Source kSource = tasks::Source::Cli;

// The result goes out as one write so that a reader of the pipe never sees half a board; a
// failed write (a closed pipe, a full disk) is reported rather than passed off as success. The
// text is whole already, so standard output is left without a buffer of its own: the bytes go
// straight to the system in one call instead of being cut at the buffer's size, and no buffer is
// allocated after the board's memory has been given back.
Result<void> print(std::string text) {
    text += '\n';
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool const ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok)
        return fail("Cannot write the result to standard output");
    return {};
}

struct AddArguments {
    std::string column{tasks::column_name(tasks::Column::Todo)};
    std::string tag = "task";
    std::string description;
    std::optional<std::string> title;
};

// Options take the next argument as their value; anything else is the title, the last one
// winning, so an unknown option is taken as a title until a later word replaces it.
AddArguments read_add_arguments(const std::vector<std::string>& args, std::size_t from) {
    AddArguments out;
    for (std::size_t i = from; i < args.size(); ++i) {
        std::string const& arg = args[i];
        bool const has_value = i + 1 < args.size();
        if (arg == "--column") {
            if (has_value)
                out.column = args[++i];
        } else if (arg == "--tag") {
            if (has_value)
                out.tag = args[++i];
        } else if (arg == "--description") {
            out.description = has_value ? args[++i] : std::string();
        } else {
            out.title = arg;
        }
    }
    return out;
}

Result<void> list(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return fail(std::string(kListUsage));
    auto cards = TRY(tasks::list_tasks(args[1]));
    return print(tasks::format_board(cards));
}

Result<void> add(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return fail(std::string(kAddUsage));
    AddArguments const parsed = read_add_arguments(args, 2);
    if (!parsed.title)
        return fail(std::string(kMissingTitle));
    auto card = TRY(tasks::create_task(args[1], {.title = *parsed.title,
                                                 .description = parsed.description,
                                                 .tag = parsed.tag,
                                                 .column = parsed.column,
                                                 .source = kSource}));
    return print(tasks::format_card(card));
}

Result<void> move(const std::vector<std::string>& args) {
    if (args.size() < 4)
        return fail(std::string(kMoveUsage));
    return tasks::move_task(args[1], args[2], args[3], kSource);
}

Result<void> remove(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return fail(std::string(kDeleteUsage));
    return tasks::delete_task(args[1], args[2]);
}

} // namespace

Result<void> task_cli(const std::vector<std::string>& args) {
    if (args.empty())
        return fail(std::string(kUsage));
    std::string const& command = args[0];
    if (command == "list")
        return list(args);
    if (command == "add")
        return add(args);
    if (command == "move")
        return move(args);
    if (command == "delete")
        return remove(args);
    return fail("unknown --qtpd-task subcommand: " + command);
}

} // namespace quietpad::modes
