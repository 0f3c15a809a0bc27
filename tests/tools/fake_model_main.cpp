// The fake model server as a program, for tests written outside C++ (the window's tests):
// answers every request with a chat completion whose content is the file's text, prints
// "PORT <n>" on one line once it listens, and runs until it is killed. Each request body is
// appended to REQUESTS_FILE, one per line.
//
// usage: qtpd_fake_model REPLY_FILE REQUESTS_FILE
#include "support/fake_model_server.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qtpd_fake_model REPLY_FILE REQUESTS_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    quietpad::testing::FakeModelServer server;
    server.set_reply(quietpad::testing::FakeReply::content(reply));
    std::printf("PORT %d\n", server.port());
    std::fflush(stdout);
    std::size_t written = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto requests = server.requests();
        if (requests.size() == written)
            continue;
        std::ofstream out(argv[2], std::ios::app | std::ios::binary);
        for (; written < requests.size(); ++written) {
            std::string body = requests[written].body;
            for (char& c : body)
                if (c == '\n')
                    c = ' ';
            out << body << '\n';
        }
    }
}
