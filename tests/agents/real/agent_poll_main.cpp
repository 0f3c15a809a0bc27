// The agent poll as the desktop runs it, for the test against the real agent CLIs:
//
//   qtpd_agent_poll FOLDER…
//
// polls each watched folder once ("poll_agent_prompts", the settings of $XDG_CONFIG_HOME) and
// prints one JSON object: "projects", each project's name → the summaries of the entries
// today's session holds, and "unread", the doctor's lines on session logs it cannot place.
#include "agents/agent_settings.h"
#include "capture/agent_capture.h"
#include "platform/json.h"
#include "state/app_state.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace quietpad;
    state::AppState app;
    std::vector<std::filesystem::path> folders(argv + 1, argv + argc);
    app.watched_folders.with([&](auto& watched) { watched = folders; });
    Json out = Json::object();
    int status = 0;
    for (auto const& folder : folders) {
        std::string const name = folder.filename().string();
        auto const logged = capture::poll_agent_prompts(app, name);
        if (!logged) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), logged.error().c_str());
            status = 1;
        }
        Json summaries = Json::array();
        // Today's session: the one every poll of the project writes to.
        if (auto const session = storage::create_session(storage::data_root().value(), name)) {
            if (auto entries = storage::read_session(storage::data_root().value(), name,
                                                     session->date, session->session_id)) {
                for (auto const& entry : *entries)
                    summaries.push_back(entry.summary);
            }
        }
        out[name] = std::move(summaries);
    }
    // And what the doctor would say of logs this version cannot place.
    Json unread = Json::array();
    for (auto const& line : agents::unread_agent_logs())
        unread.push_back(line);
    std::printf("%s\n",
                Json{{"projects", std::move(out)}, {"unread", std::move(unread)}}.dump().c_str());
    return status;
}
