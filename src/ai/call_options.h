#pragma once

#include "ai/config.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>

namespace quietpad::ai {

/// Total time limit of one text request to the model server.
inline constexpr std::chrono::milliseconds kTextRequestTimeout{45'000};

/// Total time limit of one screenshot request to the vision server.
inline constexpr std::chrono::milliseconds kVisionRequestTimeout{60'000};

/// The largest reply body read from a model server. A chat reply is a few kilobytes; a longer
/// body is abandoned as a decode failure instead of filling the memory until the time limit.
inline constexpr std::size_t kMaxReplyBytes = 32u * 1024u * 1024u;

/// A request's cancellation: false until the one who asked for the work no longer wants it. Set
/// from any thread; read by the transport while it waits for the model.
using CancelFlag = std::atomic<bool>;

/// The cancellation of the work the calling thread is doing now, installed by `CancelScope`; none
/// outside one.
inline const CancelFlag*& current_cancel_flag() {
    // Thread-local, so that work started on behalf of one request (a tool call of the MCP server)
    // carries that request's cancellation down to the model call without every layer between
    // them passing it on.
    static thread_local const CancelFlag* flag = nullptr;
    return flag;
}

/// Makes `flag` the calling thread's cancellation while it lives (see `current_cancel_flag`); the
/// one before is restored at its end. The flag must outlive the scope.
class CancelScope {
public:
    explicit CancelScope(const CancelFlag& flag) : m_previous(current_cancel_flag()) {
        current_cancel_flag() = &flag;
    }
    ~CancelScope() { current_cancel_flag() = m_previous; }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const CancelFlag* m_previous;
};

/// How one model request is made. The defaults are the limits the application runs with (long
/// enough for a local model on a laptop to answer); tests shorten them.
struct CallOptions {
    /// Total time limit of the request (connect, send, wait for and read the reply). None: the
    /// operation's own limit (`kTextRequestTimeout` for text, `kVisionRequestTimeout` for
    /// screenshots).
    std::optional<std::chrono::milliseconds> timeout;
    /// The largest reply body accepted; a longer one fails like an undecodable body.
    std::size_t max_reply_bytes = kMaxReplyBytes;
    /// When it becomes true the request is abandoned as soon as the transport sees it (within
    /// about a second) and fails as cancelled. By default the cancellation of the thread that
    /// made these options (see `CancelScope`); none outside a scope.
    const CancelFlag* cancel = current_cancel_flag();
    /// The model servers to ask, as the operation read them with the rest of its settings. None:
    /// read from the settings file when the request is made.
    std::optional<AiConfig> servers;
};

/// The model servers the options name, else those of the settings file as it stands.
inline AiConfig servers_of(const CallOptions& options) {
    return options.servers ? *options.servers : load_ai_config();
}

/// True when the work these options belong to has been cancelled.
inline bool is_cancelled(const CallOptions& options) {
    return options.cancel != nullptr && options.cancel->load();
}

} // namespace quietpad::ai
