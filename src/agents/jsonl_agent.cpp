#include "agents/jsonl_agent.h"

#include "agents/log_files.h"
#include "platform/text.h"

#include <algorithm>

namespace quietpad::agents {

std::vector<Prompt> JsonlAgent::read_log(const AgentHome&, const std::string& key,
                                         LogState& log) const {
    fs::path const file = key;
    auto const stamp = stamp_of(file);
    if (!stamp || (stamp->size == log.size && stamp->mtime == log.mtime))
        return {};
    if (static_cast<std::uint64_t>(stamp->size) < log.at)
        log.at = 0;
    auto const tail = read_log_tail(file, log.at);
    if (!tail)
        return {};

    std::string_view const text = tail->text;
    auto const last_feed = text.rfind('\n');
    std::string_view const whole =
        last_feed == std::string_view::npos ? std::string_view{} : text.substr(0, last_feed + 1);

    std::vector<Prompt> prompts;
    for (std::string_view line : split_lines(whole)) {
        if (line.empty() || line.front() != '{')
            continue;
        auto const parsed = parse_json(line);
        if (!parsed || !parsed->is_object())
            continue;
        Record found = record(*parsed, log);
        if (found.kind == RecordKind::other)
            continue;
        if (!found.id.empty()) {
            if (std::find(log.ids.begin(), log.ids.end(), found.id) != log.ids.end())
                continue;
            log.ids.push_back(found.id);
            if (log.ids.size() > kMaxRememberedIds)
                log.ids.erase(log.ids.begin());
        }
        if (found.kind != RecordKind::user)
            ++log.users;
        if (found.kind == RecordKind::prompt) {
            ++log.prompts;
            prompts.push_back(std::move(found.prompt));
        }
    }
    log.at = tail->end - (text.size() - whole.size());
    log.size = stamp->size;
    log.mtime = stamp->mtime;
    return prompts;
}

void JsonlAgent::skip_before(const AgentHome&, const std::string& key, LogState& log,
                             std::int64_t since_ns) const {
    if (auto const stamp = stamp_of(fs::path(key)); stamp && stamp->mtime < since_ns) {
        log.at = static_cast<std::uint64_t>(stamp->size);
        log.size = stamp->size;
        log.mtime = stamp->mtime;
    }
}

std::string parts_text(const Json& parts) {
    std::string text;
    if (!parts.is_array())
        return text;
    for (auto const& part : parts) {
        if (!part.is_object())
            continue;
        auto const it = part.find("text");
        if (it == part.end() || !it->is_string())
            continue;
        auto const& piece = it->get_ref<const std::string&>();
        if (platform::trim(piece).starts_with("--- Content from referenced files ---"))
            break;
        text += piece;
    }
    return std::string(platform::trim(text));
}

std::optional<Prompt> typed(std::string_view text, bool image) {
    std::string_view const trimmed = platform::trim(text);
    if (trimmed.empty() && !image)
        return std::nullopt;
    return Prompt{std::string(trimmed), image};
}

} // namespace quietpad::agents
