#pragma once

// Shared by the server tests: a temporary HOME with two watched git repositories ("demo" and
// "other"), and a real `quietpad --qtpd-mcp` to talk to.

#include "capture/capture_fixture.h"
#include "mcp/mcp_process.h"

#include <memory>
#include <string>

namespace quietpad::testing {

class McpTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        demo = make_repo("demo");
        other = make_repo("other");
        configure("", {demo, other});
    }

    /// A server started in `cwd` (default: a folder inside "demo") and initialized.
    std::unique_ptr<McpProcess> start(const fs::path& cwd = {}) {
        fs::path dir = cwd;
        if (dir.empty()) {
            dir = demo / "src";
            fs::create_directories(dir);
        }
        auto server = std::make_unique<McpProcess>(dir, home_env());
        auto const init = server->call(0, "initialize",
                                       {{"protocolVersion", "2025-06-18"},
                                        {"capabilities", Json::object()},
                                        {"clientInfo", {{"name", "test"}, {"version", "0"}}}});
        EXPECT_TRUE(init.contains("result")) << init.dump();
        server->send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        return server;
    }

    /// The response to a tools/call of `tool` with `arguments`.
    Json call_tool(McpProcess& server, const std::string& tool, const Json& arguments) {
        return server.call(++m_next_id, "tools/call", {{"name", tool}, {"arguments", arguments}});
    }

    /// The text of a successful tool result; the test fails when the call did not succeed.
    std::string ok_text(McpProcess& server, const std::string& tool, const Json& arguments) {
        Json const response = call_tool(server, tool, arguments);
        bool const ok = response.contains("result") && !response["result"].value("isError", true);
        EXPECT_TRUE(ok) << tool << " " << arguments.dump() << " → " << response.dump();
        return ok ? response["result"]["content"][0].value("text", "") : response.dump();
    }

    /// The text of a tool's own failure; the test fails when the call did not fail that way.
    std::string error_text(McpProcess& server, const std::string& tool, const Json& arguments) {
        Json const response = call_tool(server, tool, arguments);
        bool const failed =
            response.contains("result") && response["result"].value("isError", false);
        EXPECT_TRUE(failed) << tool << " " << arguments.dump() << " → " << response.dump();
        return failed ? response["result"]["content"][0].value("text", "") : response.dump();
    }

    fs::path demo;
    fs::path other;

private:
    int m_next_id = 100;
};

} // namespace quietpad::testing
