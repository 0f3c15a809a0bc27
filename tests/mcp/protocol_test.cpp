// The server's JSON-RPC and MCP behaviour, against the real executable.
#include "mcp/mcp_fixture.h"

#include <set>

namespace quietpad {
namespace {

using testing::McpProcess;

// Adds nothing to McpTest but a suite name. Each test drives its own server process line by line:
// it sends messages, reads the replies as Json and compares error codes, ids or whole objects.
// Most take a server from start(), which has already done the initialize exchange. Several cases
// share one process, so a stray extra reply would show up as a wrong answer to a later message.
class McpProtocolTest : public testing::McpTest {};

// Constructs McpProcess directly, because start() would already have sent an initialize with a
// fixed version. All cases go to the same process, so the server must also answer a repeated
// initialize.
TEST_F(McpProtocolTest, InitializeAnswersTheClientsVersionWhenSupportedElseTheNewest) {
    McpProcess server(demo, home_env());
    struct Case {
        Json requested; // null: not given
        std::string want;
    };
    // A supported version comes back as sent. An unknown one such as "2099-01-01", or a value that
    // is not a string such as 42, gets "2025-11-25" in a normal result, not an error.
    const Case kCases[] = {
        {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
        {"2024-11-05", "2024-11-05"}, {"2099-01-01", "2025-11-25"}, {"", "2025-11-25"},
        {nullptr, "2025-11-25"},      {42, "2025-11-25"},
    };
    int id = 0;
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.requested.dump());
        Json params = {{"capabilities", Json::object()},
                       {"clientInfo", {{"name", "test"}, {"version", "1"}}}};
        // A null case leaves the member out altogether; sending it as null would be a different
        // request.
        if (!c.requested.is_null())
            params["protocolVersion"] = c.requested;
        Json const response = server.call(++id, "initialize", params);
        // Must stop the test on failure: operator[] on a const Json needs the key to exist, and
        // the lines below index into "result".
        ASSERT_TRUE(response.contains("result")) << response.dump();
        EXPECT_EQ(response["id"], id);
        Json const& result = response["result"];
        EXPECT_EQ(result["protocolVersion"], c.want);
        // Compares the whole object, so announcing any further capability fails here. The outer
        // parentheses keep the macro from splitting its arguments at the commas inside the braces.
        EXPECT_EQ(result["capabilities"], (Json{{"tools", Json::object()}}));
        EXPECT_EQ(result["serverInfo"]["name"], "quietpad");
        // A literal, so a change of the version the server reports has to be made here too.
        EXPECT_EQ(result["serverInfo"]["version"], "1.1.0");
        EXPECT_TRUE(result["instructions"].is_string());
    }
    EXPECT_EQ(server.call(50, "ping"),
              (Json{{"jsonrpc", "2.0"}, {"id", 50}, {"result", Json::object()}}));

    // Output left after the ping's reply lands in extra_out, so an empty string there means that
    // no request was answered twice.
    auto const end = server.finish();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.extra_out, "");
    EXPECT_EQ(end.err, "");
}

TEST_F(McpProtocolTest, BadMessagesGetTheirErrorAndTheServerGoesOn) {
    auto server = start();
    struct Case {
        std::string line;
        int code;
        // The id the error must carry: the request's own when it is a usable string or number,
        // otherwise null.
        Json id;
    };
    // The codes separate text that does not parse (-32700), JSON that is not a valid request
    // (-32600), an unknown method (-32601) and bad params (-32602). The line with id 10 expects
    // null because it is refused before its id is read. In the last case the message and its
    // params are two levels and the 62 arrays make 64.
    const Case kCases[] = {
        {"not json", -32700, nullptr},
        {R"({"jsonrpc":"2.0","id":1,"method":)", -32700, nullptr},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", -32600, nullptr},
        {R"("ping")", -32600, nullptr},
        {"42", -32600, nullptr},
        {R"({"jsonrpc":"2.0","id":2})", -32600, 2},
        {R"({"jsonrpc":"2.0","id":3,"method":7})", -32600, 3},
        {R"({"id":4,"method":"ping"})", -32600, 4},
        {R"({"jsonrpc":"1.0","id":5,"method":"ping"})", -32600, 5},
        {R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", -32600, nullptr},
        {R"({"jsonrpc":"2.0","id":6,"method":"resources/list"})", -32601, 6},
        {R"({"jsonrpc":"2.0","id":"x7","method":"tools/call","params":[1]})", -32602, "x7"},
        {R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{}})", -32602, 8},
        {R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"no_such_tool"}})",
         -32602, 9},
        // Deep enough to overflow the stack when copied: refused before it is parsed.
        {R"({"jsonrpc":"2.0","id":10,"method":"ping","params":{"a":)" + std::string(100000, '[') +
             std::string(100000, ']') + "}}",
         -32600, nullptr},
        // Brackets inside strings do not count; 64 levels are fine (unknown method answered).
        {R"({"jsonrpc":"2.0","id":11,"method":"x","params":{"a":"[[[[","b":)" +
             std::string(62, '[') + std::string(62, ']') + "}}",
         -32601, 11},
    };
    for (auto const& c : kCases) {
        // Cut to 80 characters so that the line with 200,000 brackets does not flood a failure
        // report.
        SCOPED_TRACE(c.line.substr(0, 80));
        ASSERT_TRUE(server->send(c.line));
        Json const response = server->receive();
        // When no reply came, receive() returns a JSON string with the reason. That has no "error"
        // member, so the test stops here and prints it.
        ASSERT_TRUE(response.contains("error")) << response.dump();
        EXPECT_EQ(response["error"]["code"], c.code);
        EXPECT_TRUE(response["error"]["message"].is_string());
        EXPECT_EQ(response["id"], c.id);
        EXPECT_EQ(response["jsonrpc"], "2.0");
    }
    EXPECT_TRUE(server->call(12, "ping").contains("result"));
}

// Schema violations are expected as JSON-RPC errors, not as results with isError set, so this uses
// call_tool and not error_text.
TEST_F(McpProtocolTest, ToolArgumentsThatBreakTheSchemaAreInvalidParams) {
    auto server = start();
    struct Case {
        std::string tool;
        Json arguments;
        std::string message;
    };
    // The limits are probed just outside 1 to 100, with 0 and 101. Nothing is converted: 2.5 and
    // "5" are both refused as integers. A null project is refused as a wrong type, not treated as
    // left out.
    const Case kCases[] = {
        {"search_log", Json::object(), "Missing required argument \"query\""},
        {"search_log", {{"query", 5}}, "Argument \"query\" must be a string"},
        {"search_log", {{"query", ""}}, "Argument \"query\" must not be empty"},
        {"search_log", {{"query", "a"}, {"limit", 0}}, "Argument \"limit\" must be at least 1"},
        {"search_log", {{"query", "a"}, {"limit", 101}}, "Argument \"limit\" must be at most 100"},
        {"search_log", {{"query", "a"}, {"limit", 2.5}}, "Argument \"limit\" must be an integer"},
        {"search_log", {{"query", "a"}, {"limit", "5"}}, "Argument \"limit\" must be an integer"},
        {"search_log", {{"query", "a"}, {"max", 5}}, "Unknown argument \"max\""},
        {"search_log", "flaky", "Tool arguments must be a JSON object"},
        {"read_log", {{"project", nullptr}}, "Argument \"project\" must be a string"},
        {"add_note", {{"project", "demo"}}, "Missing required argument \"note\""},
        {"create_task", {{"title", ""}}, "Argument \"title\" must not be empty"},
        {"move_task", {{"id", "task-1"}}, "Missing required argument \"column\""},
        {"move_task",
         {{"id", "task-1"}, {"column", "later"}},
         R"(Argument "column" must be one of ["todo","doing","done"])"},
        {"update_task", {{"title", "x"}}, "Missing required argument \"id\""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.tool + " " + c.arguments.dump());
        Json const response = call_tool(*server, c.tool, c.arguments);
        ASSERT_TRUE(response.contains("error")) << response.dump();
        EXPECT_EQ(response["error"]["code"], -32602);
        // Compared in full, so rewording a message in the server means changing the table above.
        EXPECT_EQ(response["error"]["message"], c.message);
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(fs::exists(default_root() / "demo"));
}

TEST_F(McpProtocolTest, NotificationsAndResponsesGetNoAnswer) {
    auto server = start();
    // The first three have a method but no id, which makes them notifications. The fourth has an
    // id and a result, which makes it a response; an id with neither method nor result is refused
    // with -32600 in the test of bad messages.
    for (auto const* line : {
             R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":3}})",
             R"({"jsonrpc":"2.0","method":"no/such/notification"})",
             R"({"jsonrpc":"2.0","id":99,"result":{}})",
             "",
             "   ",
         })
        ASSERT_TRUE(server->send(line));
    // The next line out is the answer to the ping sent after them: none of them was answered.
    Json const response = server->call(7, "ping");
    EXPECT_EQ(response, (Json{{"jsonrpc", "2.0"}, {"id", 7}, {"result", Json::object()}}));
    auto const end = server->finish();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.extra_out, "");
}

TEST_F(McpProtocolTest, AnOversizeLineIsRefusedAndTheNextLineIsRead) {
    auto server = start();
    // Counts the line without its newline, which send() adds.
    constexpr std::size_t kLimit = 4u * 1024u * 1024u;
    // A valid request, padded past the limit: refused for its length alone.
    std::string const head = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")";
    std::string const tail = "\"}}";
    // The filler takes up whatever head and tail leave, so the line comes to 4194305 bytes however
    // long those two are.
    std::string line = head + std::string(kLimit + 1 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(line.size(), kLimit + 1);
    ASSERT_TRUE(server->send(line));
    Json const refused = server->receive();
    ASSERT_TRUE(refused.contains("error")) << refused.dump();
    EXPECT_EQ(refused["error"]["code"], -32600);
    // The line does hold id 1, but it is refused without being parsed, so the id stays null.
    EXPECT_EQ(refused["id"], nullptr);
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("4194304 bytes"),
              std::string::npos);

    // One byte shorter is exactly the limit and is answered.
    line.replace(head.size(), 1, "");
    // The replace above removed the first filler character, right after head, so the JSON is still
    // valid.
    ASSERT_EQ(line.size(), kLimit);
    ASSERT_TRUE(server->send(line));
    EXPECT_EQ(server->receive(), (Json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", Json::object()}}));

    // Sixteen times the limit in one line still costs one refusal.
    ASSERT_TRUE(server->send(std::string(16 * kLimit, '{')));
    EXPECT_EQ(server->receive()["error"]["code"], -32600);
    EXPECT_TRUE(server->call(2, "ping").contains("result"));
}

TEST_F(McpProtocolTest, EndOfInputEndsTheServerWithStatusZeroAfterTheLastAnswer) {
    auto server = start();
    // The last request has no newline before the end of input; it is still answered.
    ASSERT_TRUE(server->send_raw(R"({"jsonrpc":"2.0","id":"last","method":"ping"})"));
    // The reply was not read before this call, so it is expected in extra_out.
    auto const end = server->finish();
    EXPECT_EQ(end.exit_code, 0) << end.err;
    // Compared as text, so member order, spacing and the single closing newline count as well.
    EXPECT_EQ(end.extra_out, R"({"jsonrpc":"2.0","id":"last","result":{}})"
                             "\n");
    EXPECT_EQ(end.err, "");
}

TEST_F(McpProtocolTest, ToolsListDescribesEveryToolWithAnObjectSchema) {
    auto server = start();
    Json const response = server->call(1, "tools/list");
    ASSERT_TRUE(response.contains("result")) << response.dump();
    Json const& tools = response["result"]["tools"];
    // Sets, so the order in which the server lists its tools does not matter.
    std::set<std::string> names;
    std::set<std::string> read_only;
    for (auto const& tool : tools) {
        std::string const name = tool["name"];
        SCOPED_TRACE(name);
        names.insert(name);
        EXPECT_FALSE(tool["description"].get<std::string>().empty());
        Json const& schema = tool["inputSchema"];
        EXPECT_EQ(schema["type"], "object");
        // The schema's side of the "Unknown argument" refusal tested above.
        EXPECT_EQ(schema["additionalProperties"], false);
        ASSERT_TRUE(schema["properties"].is_object());
        ASSERT_TRUE(schema["required"].is_array());
        // A required name missing from the properties would make the tool impossible to call:
        // refused without the argument, and refused as unknown with it.
        for (auto const& required : schema["required"])
            EXPECT_TRUE(schema["properties"].contains(required.get<std::string>())) << required;
        for (auto const& [member, rule] : schema["properties"].items()) {
            EXPECT_TRUE(rule.contains("type")) << member;
            EXPECT_TRUE(rule["description"].is_string()) << member;
        }
        // Every tool but these works on one project; the report on a set of them.
        if (name == "report") {
            EXPECT_TRUE(schema["properties"].contains("projects"));
        } else if (name != "list_projects") {
            EXPECT_TRUE(schema["properties"].contains("project"));
        }
        Json const& hints = tool["annotations"];
        for (auto const* hint : {"readOnlyHint", "destructiveHint", "idempotentHint"})
            EXPECT_TRUE(hints[hint].is_boolean()) << hint;
        // Has to be stated, since the protocol takes a missing openWorldHint as true.
        EXPECT_EQ(hints["openWorldHint"], false);
        if (hints["readOnlyHint"] == true)
            read_only.insert(name);
    }
    // The exact set, so a tool added to the server must be added here, and to the set below if it
    // only reads.
    EXPECT_EQ(names, (std::set<std::string>{"list_projects", "search_log", "read_log", "report",
                                            "add_note", "list_tasks", "create_task", "move_task",
                                            "update_task"}));
    // The other four tools, add_note, create_task, move_task and update_task, must not claim to be
    // read-only.
    EXPECT_EQ(read_only, (std::set<std::string>{"list_projects", "search_log", "read_log", "report",
                                                "list_tasks"}));
}

} // namespace
} // namespace quietpad
