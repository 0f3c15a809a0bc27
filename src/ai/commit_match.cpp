/*
 * Asks the text model which open task card a commit advances and turns its reply into a proposed
 * move, or into nothing. match_commit_to_task returns before any request when the endpoint is
 * blank or no card is open; otherwise it builds the user message, makes the call and hands the
 * reply to read_task_match. One filtered card list feeds both the message and that check, so an id
 * is accepted only if the model was shown it. Nothing here moves a card; the result only names one
 * and its new column.
 */
#include "ai/commit_match.h"

#include "ai/config.h"
#include "ai/drafting.h"
#include "ai/llama_client.h"
#include "ai/text_util.h"
#include "platform/json.h"
#include "platform/text.h"

#include <algorithm>

namespace quietpad::ai {
namespace {

// Only Done closes a card, so a card in a column of the user's own counts as open too.
bool is_open(const tasks::TaskCard& card) {
    return !card.is_in(tasks::Column::Done);
}

std::vector<tasks::TaskCard> open_only(const std::vector<tasks::TaskCard>& cards) {
    std::vector<tasks::TaskCard> open;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(open), is_open);
    return open;
}

} // namespace

const std::string_view kTaskTrackingSystemPrompt =
    R"P(You are a task-tracking assistant for a solo developer's Kanban board. Given a git commit and a list of open task cards, decide whether the commit clearly advances or completes exactly one of them. Be conservative: only match when the commit's actual content (not just wording) clearly relates to a specific card. If nothing clearly matches, say so. Valid columns are "todo", "doing", "done" — only ever move a card forward (todo -> doing -> done), never backward. Reply with ONLY a JSON object: either {"taskId": "...", "column": "doing"|"done"} for a clear match, or {"taskId": "", "column": ""} if nothing matches. No text outside the JSON object.)P";

std::string task_match_user_message(const std::vector<tasks::TaskCard>& open_cards,
                                    std::string_view subject,
                                    std::optional<std::string_view> diff) {
    std::string message = "Open task cards:\n";
    bool first = true;
    for (const auto& card : open_cards) {
        // Filtered here as well, because this function can be called with a list that has not been
        // through open_only.
        if (!is_open(card))
            continue;
        if (!first)
            message += '\n';
        first = false;
        message += "- id: " + card.id + ", column: " + card.column + ", title: " + card.title +
                   ", description: " + card.description;
    }
    message += "\n\nCommit subject: ";
    message.append(subject);
    message += "\n\n";
    if (diff)
        message += text::fenced_diff(*diff);
    else
        message += "No diff available.";
    return message;
}

std::optional<TaskMatchResult> read_task_match(std::string_view reply,
                                               const std::vector<tasks::TaskCard>& open_cards) {
    auto const object = reply_object(reply);
    if (!object)
        return std::nullopt;
    const Json& value = *object;
    auto const task_id = value.find("taskId");
    auto const column = value.find("column");
    // Both members must be present and be strings; a null or numeric id is treated like an
    // unreadable reply.
    if (task_id == value.end() || column == value.end() || !task_id->is_string() ||
        !column->is_string())
        return std::nullopt;
    const auto& id = task_id->get_ref<const std::string&>();
    const auto& to = column->get_ref<const std::string&>();
    auto const target = tasks::parse_column(to);
    // The "nothing matches" answer the prompt asks for, with both strings empty, ends here.
    if (id.empty() || !target)
        return std::nullopt;
    // Guards against an id the model made up or took from a card that is already done.
    auto const offered = std::find_if(open_cards.begin(), open_cards.end(), [&](const auto& card) {
        return is_open(card) && card.id == id;
    });
    if (offered == open_cards.end())
        return std::nullopt;
    // The prompt allows only forward moves; a reply that would move the card back, or "move" it
    // to the column it is already in, names no progress and moves nothing. A card in a column
    // of the user's own has no place in the order and may go to any board column.
    auto const from = offered->board_column();
    if (from && *target <= *from)
        return std::nullopt;
    return TaskMatchResult{id, *target};
}

std::optional<TaskMatchResult> match_commit_to_task(const std::vector<tasks::TaskCard>& open_cards,
                                                    std::string_view subject,
                                                    std::optional<std::string_view> diff,
                                                    const CallOptions& options) {
    AiConfig const config = servers_of(options);
    if (platform::trim(config.endpoint).empty())
        return std::nullopt;
    std::vector<tasks::TaskCard> const offered = open_only(open_cards);
    if (offered.empty())
        return std::nullopt;
    auto reply = call_llama_cpp(config, kTaskTrackingSystemPrompt,
                                task_match_user_message(offered, subject, diff),
                                ReplyFormat::JsonObject, options);
    // The error is dropped, so a caller cannot tell a failed call from a commit that matches no
    // card.
    if (!reply)
        return std::nullopt;
    return read_task_match(*reply, offered);
}

} // namespace quietpad::ai
