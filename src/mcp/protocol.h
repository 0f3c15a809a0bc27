#pragma once

#include "ai/call_options.h"
#include "mcp/tool_table.h"
#include "platform/json.h"
#include "platform/version.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::mcp {

/// The server's name and version as the client is told them.
inline constexpr std::string_view kServerName = "quietpad";
inline constexpr std::string_view kServerVersion = platform::kVersion;

/// The protocol versions this server speaks, newest first.
inline constexpr std::array<std::string_view, 4> kProtocolVersions = {"2025-11-25", "2025-06-18",
                                                                      "2025-03-26", "2024-11-05"};

/// The deepest nesting of arrays and objects a message may have.
inline constexpr std::size_t kMaxNesting = 64;

/// JSON-RPC 2.0 error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
/// A server error of this server's own range: too many requests wait already.
inline constexpr int kServerBusy = -32000;

/// The version to answer an initialize request with: the client's when this server speaks it,
/// else the newest this server speaks.
std::string_view negotiate_version(std::string_view requested);

/// A JSON-RPC error response: {"jsonrpc","id","error":{"code","message"}}.
OrderedJson error_response(const Json& id, int code, std::string_view message);

/// What the reader is to do with one input line.
struct Incoming {
    enum class Kind {
        Nothing, ///< no answer: a notification, a response from the client, a blank line
        Answer,  ///< send `answer` now
        Cancel,  ///< a notifications/cancelled naming the request `id`
        Call,    ///< a tools/call with id `id` and `params`, to run with `answer_tool_call`
    };
    Kind kind = Kind::Nothing;
    std::string answer; ///< compact JSON
    Json id;
    Json params;
};

/// Reads one input line. initialize, ping, tools/list and every malformed message are answered
/// at once (Answer): malformed JSON gets a parse error; a batch (a JSON array), a message nested
/// deeper than `kMaxNesting` or any other non-request an invalid-request error, both with a null
/// id. A tools/call is handed back to be run (Call). Never throws.
Incoming read_line(std::string_view line);

/// The answer to a tools/call as compact JSON: the tool's text (cut to the reply limit, see
/// reply_limit.h) as a result, the tool's own failure as a result with "isError": true, bad
/// arguments as an invalid-params error. A model call the tool makes gives up when `cancelled`
/// becomes true. Never throws.
std::string answer_tool_call(const Json& id, const Json& params, const ai::CancelFlag& cancelled,
                             ToolContext& context);

/// The answer to a tools/call refused because `max_waiting` calls wait already.
std::string busy_answer(const Json& id, std::size_t max_waiting);

/// The answer to a line that was refused for its length: an invalid-request error with a null
/// id, since the request's id was never read.
std::string oversize_answer(std::size_t max_bytes);

} // namespace quietpad::mcp
