#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace quietpad::testing {

/// One request as the fake server received it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    /// The first value of the header (name compared without case), or none.
    std::optional<std::string> header(std::string_view name) const;
};

/// What the fake server answers to one request.
struct FakeReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    /// Waited before anything is sent back (before the status line).
    std::chrono::milliseconds delay_before{0};
    /// Sends the first half of the body, waits this long, then sends the rest.
    std::chrono::milliseconds delay_in_body{0};
    /// Sends the status and headers announcing `body`, then closes the connection without
    /// sending any of the body.
    bool drop_after_headers = false;
    /// Held: nothing is sent back until `FakeModelServer::release_held` (or the server stops),
    /// so a test can act while a client is known to be waiting, without a timed delay.
    bool held = false;
    /// When set, the body is this many bytes of filler (spaces), streamed without being held in
    /// memory; `body` is ignored.
    std::optional<std::size_t> filler_bytes;

    /// A 200 reply {"id":…,"object":"chat.completion","choices":[{"index":0,"message":
    /// {"role":"assistant","content":content},"finish_reason":"stop"}],"usage":{…}}, shaped like
    /// llama.cpp's, with members the client must ignore.
    static FakeReply content(std::string_view content);
    /// A 200 reply whose choices carry these contents, in order.
    static FakeReply contents(const std::vector<std::string>& contents);
    /// A reply with exactly this status and body.
    static FakeReply raw(int status, std::string body);
};

/// A small OpenAI-compatible chat-completions server on 127.0.0.1, on a port the system picks,
/// running on its own threads for the life of the object. It answers every request (any method,
/// any path) with the next queued reply, else with the default reply, and records each request.
/// Stopped at the end of a failed test, it prints each request it had and how it answered.
class FakeModelServer {
public:
    FakeModelServer();
    ~FakeModelServer();
    FakeModelServer(const FakeModelServer&) = delete;
    FakeModelServer& operator=(const FakeModelServer&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT"
    std::string base_url() const;

    /// The reply given when no queued reply is left.
    void set_reply(FakeReply reply);
    /// A reply for the next request only; queued replies are used in order.
    void push_reply(FakeReply reply);

    /// Lets every held reply go, now and from now on.
    void release_held();
    /// How many requests are being held now.
    std::size_t held_count() const;

    /// Every request received so far, in order of arrival.
    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;

private:
    FakeReply next_reply();
    /// Waits `delay`, or less when the server is stopping; false when stopping.
    bool pause(std::chrono::milliseconds delay);
    /// Waits until held replies are released; false when the server is stopping.
    bool hold();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping_cv;
    bool m_stopping = false;
    bool m_released = false;
    std::size_t m_held = 0;
    FakeReply m_default;
    std::deque<FakeReply> m_queue;
    std::vector<RecordedRequest> m_requests;
    /// One line per request: what was asked and what it was answered.
    std::string m_log;
};

/// A listener on 127.0.0.1 that accepts each connection, reads what arrives for a moment and
/// closes it without a word: a server that drops the connection before any response.
class DroppingServer {
public:
    DroppingServer();
    ~DroppingServer();
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    int port() const { return m_port; }
    std::string base_url() const;
    std::size_t connection_count() const;

private:
    void run();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::size_t m_connections = 0;
};

/// A port on 127.0.0.1 where nothing listens (connections are refused).
int closed_port();

} // namespace quietpad::testing
