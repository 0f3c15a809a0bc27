#include "mcp/server.h"

#include "log/background_build.h"
#include "mcp/jsonrpc_io.h"
#include "mcp/protocol.h"
#include "mcp/request_pool.h"
#include "platform/files.h"
#include "storage/data_root.h"

#include <memory>

namespace quietpad::mcp {

namespace {

// Tool calls mostly wait (on the model, on the disk) rather than compute, so a few more than the
// cores: enough that reads of the log go on while notes wait for the model.
constexpr std::size_t kWorkers = 4;
// Requests beyond these are refused at once rather than held in memory without bound.
constexpr std::size_t kMaxWaiting = 64;

} // namespace

Result<void> serve(int in, int out) {
    // The log's index is built or caught up while the server idles between requests; one
    // searcher for the whole session keeps the index open between searches.
    log::BuildGate gate;
    log::Searcher searcher(&gate);
    std::unique_ptr<log::BackgroundBuild> build;
    if (auto const root = storage::data_root())
        build = log::BackgroundBuild::start(*root, gate);
    ToolContext context{searcher};
    LineReader reader(in);
    LineWriter writer(out);
    RequestPool pool(kWorkers, kMaxWaiting, [&writer](const std::string& answer) {
        // A failed write is remembered by the writer; the reading loop ends on it.
        (void)writer.write(answer);
    });
    Result<void> outcome;
    while (!writer.failure()) {
        auto const line = reader.next();
        if (!line) {
            outcome = fail(line.error());
            break;
        }
        if (!*line)
            break;
        if ((*line)->oversize) {
            (void)writer.write(oversize_answer(kMaxLineBytes));
            continue;
        }
        auto incoming = read_line((*line)->text);
        switch (incoming.kind) {
        case Incoming::Kind::Nothing:
            break;
        case Incoming::Kind::Answer:
            // Answered on this thread, so an answer to initialize goes out before anything the
            // client sends after it is answered, and a ping is answered even when every worker
            // is busy.
            (void)writer.write(incoming.answer);
            break;
        case Incoming::Kind::Cancel:
            pool.cancel(compact_json(incoming.id));
            break;
        case Incoming::Kind::Call: {
            std::string key = compact_json(incoming.id);
            bool const queued =
                pool.submit(std::move(key),
                            [&context, &gate, id = incoming.id,
                             params = std::move(incoming.params)](const ai::CancelFlag& cancelled) {
                                log::BuildHold const busy(gate);
                                return answer_tool_call(id, params, cancelled, context);
                            });
            if (!queued)
                (void)writer.write(busy_answer(incoming.id, kMaxWaiting));
            break;
        }
        }
    }
    // Answers can no longer be delivered: the requests still running need not finish.
    if (writer.failure())
        pool.cancel_all();
    // At the end of input the requests already read are still answered before the server ends.
    pool.drain();
    if (!outcome)
        return outcome;
    if (auto const failure = writer.failure())
        return fail(*failure);
    return {};
}

} // namespace quietpad::mcp
