/*
 * Turns one line of client input into what the reading loop should do next, and builds the JSON
 * text that goes back. read_line refuses bad lines, answers the quick methods on the spot and
 * hands a tools/call back to its caller, who runs it through answer_tool_call, possibly on another
 * thread. Protocol errors travel as RpcError inside Answer and become error responses where the
 * request id is known. Nothing is kept between calls, so no method here checks that initialize
 * came first.
 */
#include "mcp/protocol.h"

#include "mcp/arguments.h"
#include "mcp/reply_limit.h"
#include "mcp/tool_table.h"
#include "platform/text.h"
#include "redact/scrubber.h"

#include <algorithm>
#include <exception>

namespace quietpad::mcp {

namespace {

constexpr std::string_view kInstructions =
    "Quietpad keeps a developer's log of the watched git repositories: an entry for every "
    "commit, failing shell command, browser error and note, by project, day and session, and a "
    "task board for each project. Use search_log and read_log to find out what was done, tried "
    "or broken before; report for what was done over days across projects (a standup, a "
    "week, the hours per project); add_note to record what you did or decided and why; list_tasks, "
    "create_task, move_task and update_task to keep the board in step with your work. "
    "\"project\" may be left out: the tools then use the watched project holding the folder "
    "the server was started in.";

/// A request that is answered with a JSON-RPC error.
struct RpcError {
    int code;
    std::string message;
};

using Answer = std::expected<OrderedJson, RpcError>;

OrderedJson to_ordered(const Json& value) {
    return OrderedJson::parse(value.dump());
}

OrderedJson result_response(const Json& id, OrderedJson result) {
    return OrderedJson{{"jsonrpc", "2.0"}, {"id", to_ordered(id)}, {"result", std::move(result)}};
}

// params is an object even when the client sent none, since read_message puts an empty one in its
// place. A missing or non-string protocolVersion is no error: it matches no listed version, and
// the newest one is offered.
Answer initialize(const Json& params) {
    std::string requested;
    if (auto it = params.find("protocolVersion"); it != params.end() && it->is_string())
        requested = it->get<std::string>();
    return OrderedJson{
        {"protocolVersion", negotiate_version(requested)},
        {"capabilities", {{"tools", OrderedJson::object()}}},
        {"serverInfo", {{"name", kServerName}, {"title", "Quietpad"}, {"version", kServerVersion}}},
        {"instructions", kInstructions}};
}

Answer list_tools() {
    OrderedJson tools = OrderedJson::array();
    for (auto const& tool : tool_table())
        tools.push_back(describe_tool(tool));
    return OrderedJson{{"tools", std::move(tools)}};
}

// Two kinds of failure part here. A missing name, an unknown tool or arguments that break the
// schema become an RpcError and the tool never runs; a failure of the tool itself is an ordinary
// result with isError true and its error text as the content.
Answer call_tool(const Json& params, const ai::CancelFlag& cancelled, ToolContext& context) {
    auto const name = params.find("name");
    if (name == params.end() || !name->is_string())
        return std::unexpected(RpcError{kInvalidParams, "tools/call needs the tool's \"name\""});
    Tool const* tool = find_tool(name->get_ref<const std::string&>());
    if (!tool)
        return std::unexpected(
            RpcError{kInvalidParams, "Unknown tool: " + name->get<std::string>()});
    Json arguments = Json::object();
    if (auto it = params.find("arguments"); it != params.end() && !it->is_null())
        arguments = *it;
    auto const checked = check_arguments(tool->input_schema, arguments);
    if (!checked)
        return std::unexpected(RpcError{kInvalidParams, checked.error()});

    // Declared outside the block so that the output outlives the cancel scope, which covers just
    // the run and not the scrubbing after it.
    std::optional<ToolOutput> output;
    {
        // A model call the tool makes on this thread gives up when the client cancels.
        ai::CancelScope const scope(cancelled);
        output = tool->run(arguments, context);
    }
    std::string text = *output ? std::move(**output) : std::move(output->error());
    // Whatever an agent is handed has its secrets replaced, also those of entries written by
    // hand, synced in, or kept from before secrets were replaced at capture.
    auto scrubber = redact::Scrubber::from_settings();
    // Scrubbing comes before the cut: a secret severed at the limit might no longer be recognised,
    // and a replacement may change the length, so the size is measured last.
    text = scrubber.scrub(text);
    scrubber.record();
    // The listing tools cut their own replies between entries; this catches every other reply.
    text = cap_reply(std::move(text), kGeneralNarrowing);
    OrderedJson result{{"content", {{{"type", "text"}, {"text", std::move(text)}}}}};
    result["isError"] = !output->has_value();
    return result;
}

// The methods answered at once, on the thread that reads the input; tools/call is not one.
Answer dispatch(std::string_view method, const Json& params) {
    if (method == "initialize")
        return initialize(params);
    if (method == "ping")
        return OrderedJson::object();
    if (method == "tools/list")
        return list_tools();
    return std::unexpected(RpcError{kMethodNotFound, "Method not found: " + std::string(method)});
}

// The deepest nesting of arrays and objects in JSON text, strings skipped. A value nested
// thousands of levels deep would exhaust the stack when it is copied or compared, so such a line
// is refused before it is parsed.
std::size_t nesting_depth(std::string_view text) {
    // For {"a":[1,"[["]} the brace gives 1 and the bracket 2, the brackets inside the string are
    // skipped, and the result is 2.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char const c : text) {
        if (in_string) {
            // The character after a backslash is passed over whatever it is, so an escaped quote
            // does not end the string early and expose its brackets to the count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The condition above keeps the unsigned depth from wrapping to a huge number on a
            // stray closing bracket. Such text is left for the parser to reject.
            --depth;
        }
    }
    return deepest;
}

bool is_valid_id(const Json& id) {
    return id.is_string() || id.is_number() || id.is_null();
}

Incoming answer_now(const OrderedJson& answer) {
    return Incoming{Incoming::Kind::Answer, compact_json(answer), {}, {}};
}

// The request id a cancellation names; none when it names none a request can have.
std::optional<Json> cancelled_id(const Json& params) {
    auto const it = params.find("requestId");
    if (it == params.end() || !(it->is_string() || it->is_number()))
        return std::nullopt;
    return *it;
}

// The order of checks decides what a bad message gets back. Responses are dropped before their id
// is looked at, and the id is settled before jsonrpc and method are checked, so that those errors
// can carry it.
Incoming read_message(const Json& message) {
    Json const null_id;
    if (message.is_array())
        return answer_now(error_response(null_id, kInvalidRequest,
                                         "Batches are not supported: send one request per line"));
    if (!message.is_object())
        return answer_now(
            error_response(null_id, kInvalidRequest, "A request must be a JSON object"));

    auto const id_it = message.find("id");
    bool const has_id = id_it != message.end();
    auto const method_it = message.find("method");
    if (method_it == message.end() && (message.contains("result") || message.contains("error")))
        return {}; // a response; this server sends no requests it would wait for
    if (has_id && !is_valid_id(*id_it))
        return answer_now(
            error_response(null_id, kInvalidRequest, "The id must be a string or a number"));
    Json const& id = has_id ? *id_it : null_id;

    auto const version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0")
        return answer_now(error_response(id, kInvalidRequest, "\"jsonrpc\" must be \"2.0\""));
    if (method_it == message.end() || !method_it->is_string())
        return answer_now(
            error_response(id, kInvalidRequest, "A request needs a \"method\" string"));
    std::string const& method = method_it->get_ref<const std::string&>();

    Json params = Json::object();
    auto const params_it = message.find("params");
    // Recorded here and judged later, because bad params are an error for a request but must stay
    // unanswered for a notification. An array is not accepted, as the handlers look params up by
    // name.
    bool const params_ok =
        params_it == message.end() || params_it->is_null() || params_it->is_object();
    if (params_ok && params_it != message.end() && !params_it->is_null())
        params = *params_it;
    // Notifications get no answer, not even an error; of them only a cancellation does anything.
    if (!has_id) {
        if (method == "notifications/cancelled" && params_ok) {
            if (auto const target = cancelled_id(params))
                return Incoming{Incoming::Kind::Cancel, {}, *target, {}};
        }
        return {};
    }
    if (!params_ok)
        return answer_now(error_response(id, kInvalidParams, "\"params\" must be a JSON object"));
    // Handed back instead of run, so that a slow tool does not hold up the thread reading input.
    // The id and params are stored by value, since message is gone once read_line returns.
    if (method == "tools/call")
        return Incoming{Incoming::Kind::Call, {}, id, std::move(params)};
    auto const answer = dispatch(method, params);
    if (!answer)
        return answer_now(error_response(id, answer.error().code, answer.error().message));
    return answer_now(result_response(id, *answer));
}

// Finds the id for an internal error raised somewhere inside read_message. It repeats the validity
// check because the exception may come before that check was reached; an absent or unusable id
// gives null.
Json id_of(const Json& message) {
    if (message.is_object() && message.contains("id") && is_valid_id(message.at("id")))
        return message.at("id");
    return Json();
}

} // namespace

// The result views an entry of kProtocolVersions and not the argument, so it stays valid after
// requested is gone. An unlisted version gets the front entry, so that list must stay newest
// first.
std::string_view negotiate_version(std::string_view requested) {
    auto const it = std::ranges::find(kProtocolVersions, requested);
    return it != kProtocolVersions.end() ? *it : kProtocolVersions.front();
}

OrderedJson error_response(const Json& id, int code, std::string_view message) {
    return OrderedJson{{"jsonrpc", "2.0"},
                       {"id", to_ordered(id)},
                       {"error", {{"code", code}, {"message", message}}}};
}

Incoming read_line(std::string_view line) {
    if (platform::trim(line).empty())
        return {};
    // Depth 64 passes and 65 is refused. The id has not been read at this point, so the answer
    // carries null.
    if (nesting_depth(line) > kMaxNesting)
        return answer_now(error_response(Json(), kInvalidRequest,
                                         "Message nested deeper than " +
                                             std::to_string(kMaxNesting) + " levels refused"));
    auto const message = parse_json(line);
    if (!message)
        return answer_now(error_response(Json(), kParseError, "Parse error: " + message.error()));
    // The JSON library throws on what it cannot represent; no exception leaves this module.
    try {
        return read_message(*message);
    } catch (const std::exception& error) {
        return answer_now(error_response(id_of(*message), kInternalError,
                                         std::string("Internal error: ") + error.what()));
    }
}

// Runs on a pool worker, whose loop has no catch of its own: an exception escaping from here would
// leave the thread function and end the process. It is turned into an internal-error response
// instead, under the id the client is waiting on.
std::string answer_tool_call(const Json& id, const Json& params, const ai::CancelFlag& cancelled,
                             ToolContext& context) {
    try {
        auto const answer = call_tool(params, cancelled, context);
        if (!answer)
            return compact_json(error_response(id, answer.error().code, answer.error().message));
        return compact_json(result_response(id, *answer));
    } catch (const std::exception& error) {
        return compact_json(
            error_response(id, kInternalError, std::string("Internal error: ") + error.what()));
    }
}

// Unlike oversize_answer, this one has the request's id, so the client can tell which call to send
// again.
std::string busy_answer(const Json& id, std::size_t max_waiting) {
    return compact_json(error_response(id, kServerBusy,
                                       "Server busy: " + std::to_string(max_waiting) +
                                           " tool calls are waiting already; send this one "
                                           "again once some have been answered"));
}

std::string oversize_answer(std::size_t max_bytes) {
    return compact_json(error_response(Json(), kInvalidRequest,
                                       "Message line longer than " + std::to_string(max_bytes) +
                                           " bytes refused; it was not read"));
}

} // namespace quietpad::mcp
