/*
 * Answers HTTP requests in tests with scripted replies, and offers ports that fail in a set way.
 * One handler serves FakeModelServer's requests: it records the request, takes the next reply,
 * logs it, waits if the reply asks for that, then sends the body by one of four routes. Handler
 * threads and the test share the queue, records and flags under m_mutex, and one condition
 * variable wakes waiting handlers on release or shutdown. DroppingServer works on bare sockets
 * with a thread of its own, which a byte in a pipe ends.
 */
#include "support/fake_model_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quietpad::testing {
namespace {

// The sizes are compared first because this form of std::equal reads b for as long as a is. The
// casts matter because std::tolower is undefined for a negative char.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A listening TCP socket on 127.0.0.1 with a port the system picks.
int listen_on_loopback(int& port) {
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // With a backlog the kernel completes connections before anyone accepts them.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind or listen failed");
    }
    // addr still holds port 0 here; only after bind can getsockname tell which port was picked.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (iequals(key, name))
            return value;
    }
    return std::nullopt;
}

FakeReply FakeReply::content(std::string_view content) {
    return contents({std::string(content)});
}

// Each content becomes one choice numbered by its position: {"a", "b"} gives index 0 and index 1.
// An empty vector still gives a 200 reply, with an empty choices array. The usage numbers are
// fixed and do not follow the text.
FakeReply FakeReply::contents(const std::vector<std::string>& contents) {
    nlohmann::ordered_json choices = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        choices.push_back({{"index", i},
                           {"message", {{"role", "assistant"}, {"content", contents[i]}}},
                           {"finish_reason", "stop"}});
    }
    nlohmann::ordered_json body = {
        {"id", "chatcmpl-fake"},
        {"object", "chat.completion"},
        {"created", 1700000000},
        {"model", "fake-model"},
        {"choices", choices},
        {"usage", {{"prompt_tokens", 10}, {"completion_tokens", 5}, {"total_tokens", 15}}},
    };
    return raw(200, body.dump());
}

FakeReply FakeReply::raw(int status, std::string body) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeModelServer::FakeModelServer() : m_server(std::make_unique<httplib::Server>()) {
    // Until set_reply is called, an unqueued request gets a 200 completion whose content is empty.
    m_default = FakeReply::content("");
    // An idle kept-alive connection occupies a pool thread, so it is let go after one second.
    m_server->set_keep_alive_timeout(1);
    // Enough threads that every request a test sends at once is taken at once: a test of
    // overlapping calls must see them all arrive, not queue inside the fake.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        {
            // Recorded before a reply is chosen or waited for, so a test can see a request whose
            // reply is still held. The lock must end with this block: next_reply takes the same
            // mutex, which is not recursive.
            std::lock_guard lock(m_mutex);
            RecordedRequest recorded{req.method, req.path, req.body, {}};
            for (const auto& [key, value] : req.headers)
                recorded.headers.emplace_back(key, value);
            m_requests.push_back(std::move(recorded));
        }
        FakeReply reply = next_reply();
        {
            // What it was asked and how it answered, printed when the test fails.
            std::lock_guard lock(m_mutex);
            // Written before the waits below, so a request that never got its answer is in the log
            // too.
            m_log += req.method + " " + req.path + " (" + std::to_string(req.body.size()) +
                     " bytes): " + std::to_string(reply.status) + (reply.held ? ", held" : "") +
                     (reply.drop_after_headers ? ", dropped after the headers" : "") + "\n";
        }
        // A held reply waits for its release first and its delay starts after that. Either call
        // returns false only when the server is stopping, and the client then gets a 503.
        if ((reply.held && !hold()) || !pause(reply.delay_before)) {
            res.status = 503;
            return;
        }
        res.status = reply.status;
        if (reply.drop_after_headers) {
            // At least one byte is announced, so that an empty body also leaves the client waiting
            // for something that never comes.
            res.set_content_provider(std::max<std::size_t>(reply.body.size(), 1),
                                     reply.content_type,
                                     [](std::size_t, std::size_t, httplib::DataSink&) {
                                         return false; // closes the connection, body unsent
                                     });
        } else if (reply.filler_bytes) {
            // The library calls the provider again with the length still to send: 150000 bytes go
            // out as 65536, 65536 and 18928.
            res.set_content_provider(*reply.filler_bytes, reply.content_type,
                                     [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                         static const std::string chunk(64 * 1024, ' ');
                                         return sink.write(chunk.data(),
                                                           std::min(length, chunk.size()));
                                     });
        } else if (reply.delay_in_body.count() > 0 && !reply.body.empty()) {
            // The provider runs after this handler has returned and `reply` is gone, so the body
            // is kept alive by a shared pointer.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            std::size_t const half = body->size() / 2;
            auto const delay = reply.delay_in_body;
            res.set_content_provider(body->size(), reply.content_type,
                                     [this, body, half, delay](std::size_t offset,
                                                               std::size_t length,
                                                               httplib::DataSink& sink) {
                                         // A body of 5 bytes sends 2, waits, then sends 3 from
                                         // offset 2. A body of 1 byte has half 0, so the wait
                                         // comes before its only byte.
                                         if (offset == 0 && half > 0)
                                             return sink.write(body->data(), half);
                                         if (!pause(delay))
                                             return false;
                                         return sink.write(body->data() + offset, length);
                                     });
        } else {
            res.set_content(reply.body, reply.content_type);
        }
    };
    m_server->Post(".*", handler);
    m_server->Get(".*", handler);
    m_server->Put(".*", handler);

    // Bound here and not on the thread, so the port is known when the constructor returns;
    // listen_after_bind then blocks its own thread.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("the fake model server could not bind a port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Gives the accept loop up to ten seconds to get going before a caller connects or the
    // destructor calls stop.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeModelServer::~FakeModelServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "the fake model server on 127.0.0.1:%d was asked %zu times:\n%s",
                         m_port, m_requests.size(), m_log.c_str());
    }
    // Waiting handlers must wake before the join: one still held would keep its pool thread, and
    // the server's thread could not finish.
    m_stopping_cv.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string FakeModelServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// A handler that has already taken its reply keeps it; only later picks see the new default.
void FakeModelServer::set_reply(FakeReply reply) {
    std::lock_guard lock(m_mutex);
    m_default = std::move(reply);
}

void FakeModelServer::push_reply(FakeReply reply) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(reply));
}

void FakeModelServer::release_held() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_stopping_cv.notify_all();
}

std::size_t FakeModelServer::held_count() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

bool FakeModelServer::hold() {
    std::unique_lock lock(m_mutex);
    // Counted under the lock that only the wait gives up, so a test that reads 1 from held_count
    // knows the handler is already waiting.
    ++m_held;
    m_stopping_cv.wait(lock, [this] { return m_stopping || m_released; });
    --m_held;
    // Stopping wins over a release when both are set.
    return !m_stopping;
}

std::vector<RecordedRequest> FakeModelServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FakeModelServer::request_count() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

// The default is copied and stays; a queued reply is moved out and used once. Overlapping requests
// get replies in the order they reach this lock, which may differ from the order they were
// recorded in.
FakeReply FakeModelServer::next_reply() {
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return m_default;
    FakeReply reply = std::move(m_queue.front());
    m_queue.pop_front();
    return reply;
}

// release_held signals the same condition variable, but the predicate looks only at m_stopping, so
// a release does not cut a delay short.
bool FakeModelServer::pause(std::chrono::milliseconds delay) {
    std::unique_lock lock(m_mutex);
    if (delay.count() > 0)
        m_stopping_cv.wait_for(lock, delay, [this] { return m_stopping; });
    return !m_stopping;
}

DroppingServer::DroppingServer() {
    m_listen = listen_on_loopback(m_port);
    // The pipe must exist before the thread starts, since run polls it. On failure the listener is
    // closed by hand, because a constructor that throws gets no destructor call.
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_listen);
        throw std::runtime_error("pipe failed");
    }
    m_thread = std::thread([this] { run(); });
}

// The byte makes the pipe readable and so ends the poll in run. The descriptors are closed only
// after the join, while no thread can still be using them.
DroppingServer::~DroppingServer() {
    char const byte = 'x';
    [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string DroppingServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::size_t DroppingServer::connection_count() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

void DroppingServer::run() {
    while (true) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Checked before the listener, so shutdown goes ahead of a connection that is still
        // pending.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        int const conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            // Counted on accept, so a client that connects and sends nothing counts as well.
            ++m_connections;
        }
        // Take in the request head for a moment, then hang up without answering.
        std::string head;
        char buffer[4096];
        // Ends at the blank line after the headers, at 500 ms without data, or when the client
        // closes. The whole head is searched each time because the separator may be split between
        // two reads.
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd in{conn, POLLIN, 0};
            if (::poll(&in, 1, 500) <= 0)
                break;
            ssize_t const n = ::read(conn, buffer, sizeof buffer);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(conn);
    }
}

// Binding first yields a port that was free; closing the listener leaves nothing there to accept.
int closed_port() {
    int port = 0;
    int const fd = listen_on_loopback(port);
    ::close(fd);
    return port;
}

} // namespace quietpad::testing
