#pragma once

// Shared by the native host tests: a temporary HOME with one watched git repository that has an
// uncommitted change, a fake model server, and the browser's side of the framing written by hand.

#include "platform/clock.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/fake_model_server.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::testing {

/// A 1x1 PNG, base64 as a browser's canvas would give it.
inline constexpr std::string_view kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJg"
    "gg==";

/// The first bytes of every PNG file.
inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

/// One frame as the browser sends it: 32-bit native-order length, then the body.
inline std::string frame(std::string_view body) {
    auto const length = static_cast<std::uint32_t>(body.size());
    std::string out(sizeof length, '\0');
    std::memcpy(out.data(), &length, sizeof length);
    out.append(body);
    return out;
}

/// A frame header announcing `length` bytes, without the body.
inline std::string length_only(std::uint32_t length) {
    std::string out(sizeof length, '\0');
    std::memcpy(out.data(), &length, sizeof length);
    return out;
}

/// The bodies of the frames in `bytes`; a trailing incomplete frame is reported as a failure.
inline std::vector<std::string> unframe(std::string_view bytes) {
    std::vector<std::string> bodies;
    while (!bytes.empty()) {
        std::uint32_t length = 0;
        if (bytes.size() < sizeof length) {
            ADD_FAILURE() << "incomplete length";
            break;
        }
        std::memcpy(&length, bytes.data(), sizeof length);
        bytes.remove_prefix(sizeof length);
        if (bytes.size() < length) {
            ADD_FAILURE() << "incomplete body";
            break;
        }
        bodies.emplace_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return bodies;
}

class NativeHostTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        project = home() / "work" / "webapp";
        std::filesystem::create_directories(project);
        git({"init", "-q"});
        write(project / "app.js", "const answer = 41;\n");
        git({"add", "app.js"});
        git({"-c", "user.name=Dev", "-c", "user.email=dev@example.com", "commit", "-q", "-m",
             "start"});
        write(project / "app.js", "const answer = 42;\n");
    }

    void git(std::vector<std::string> args) const {
        args.insert(args.begin(), {"git", "-C", project.string()});
        auto const result = run_process(args);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    /// Settings with the project watched; model and vision server as given ("" for none).
    void configure(const std::string& endpoint, const std::string& vision_endpoint,
                   bool watched = true) const {
        Json settings = {{"ai",
                          {{"endpoint", endpoint},
                           {"model", "m"},
                           {"visionEndpoint", vision_endpoint},
                           {"visionModel", "v"}}}};
        if (watched)
            settings["watchedFolders"] = Json::array({project.string()});
        write_config_text(settings.dump(2));
    }

    /// Today's entries of the project.
    std::vector<storage::SessionEntry> entries() const {
        auto const today = platform::local_date(std::chrono::system_clock::now());
        auto read =
            storage::read_session(storage::data_root().value(), "webapp", today, "session-01");
        EXPECT_TRUE(read) << read.error();
        return read.value_or(std::vector<storage::SessionEntry>{});
    }

    static std::string draft_reply(std::string_view tag, std::string_view title,
                                   std::string_view summary) {
        return Json{{"tag", tag}, {"title", title}, {"summary", summary}}.dump();
    }

    std::filesystem::path project;
    FakeModelServer server;
};

} // namespace quietpad::testing
