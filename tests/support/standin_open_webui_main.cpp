// The suite's own `open-webui` command: it takes the real one's `serve --host H --port P`,
// prints lines as the real one does while it comes up, listens after a delay, and answers
// /api/config as Open WebUI and /health. How it behaves comes from its environment, which the
// server inherits from Ovelle:
//   OVELLE_STANDIN_DELAY_MS   how long it "migrates" before it listens (default 300)
//   OVELLE_STANDIN_MODE       "exit": prints an error line and exits with status 1 at once;
//                             "ignore-term": ignores SIGTERM;
//                             "setsid-worker": once listening, forks a worker that leaves the
//                             process group (setsid), holds the listening port, ignores
//                             SIGTERM and records its pid as a start line "PID worker";
//                             "bidi": prints a line with control and bidi-override characters
//   OVELLE_STANDIN_RECORD     a file that gets a line per start: its pid and its arguments
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "0.0.0.0";
    int port = 8080;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        arguments += (i > 1 ? " " : "") + a;
        if (a == "--host" && i + 1 < argc) host = argv[i + 1];
        if (a == "--port" && i + 1 < argc) port = std::atoi(argv[i + 1]);
    }
    if (const std::string record = env("OVELLE_STANDIN_RECORD"); !record.empty()) {
        std::ofstream out(record, std::ios::app);
        out << ::getpid() << ' ' << arguments << '\n';
    }
    const std::string mode = env("OVELLE_STANDIN_MODE");
    if (argc < 2 || std::string(argv[1]) != "serve") {
        std::fprintf(stderr, "usage: open-webui serve [--host H] [--port P]\n");
        return 2;
    }
    if (mode == "exit") {
        say("Loading WEBUI_SECRET_KEY from file");
        say("ERROR: the database cannot be opened: disk I/O error");
        return 1;
    }
    // As Python does for the real one: output to a closed pipe fails, it does not kill.
    ::signal(SIGPIPE, SIG_IGN);
    if (mode == "ignore-term") ::signal(SIGTERM, SIG_IGN);
    const int delay_ms = std::atoi(env("OVELLE_STANDIN_DELAY_MS", "300").c_str());
    say("Loading WEBUI_SECRET_KEY from file");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms);
    for (int step = 1; std::chrono::steady_clock::now() < until; ++step) {
        say("INFO  [alembic.runtime.migration] Running migration step " + std::to_string(step));
        std::this_thread::sleep_for(std::min(std::chrono::milliseconds(500),
                                             std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 until - std::chrono::steady_clock::now())));
    }
    httplib::Server server;
    server.Get("/api/config", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})",
                             "application/json");
    });
    server.Get("/health", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"status":true})", "application/json");
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<!doctype html><html><head><title>Open WebUI</title></head>"
            "<body><h1>Open WebUI (stand-in)</h1></body></html>",
            "text/html; charset=utf-8");
    });
    // Each request in a line, as uvicorn's access log has it.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        say("INFO:     " + request.remote_addr + " - \"" + request.method + " " + request.path +
            " HTTP/1.1\" " + std::to_string(response.status));
    });
    if (!server.bind_to_port(host, port)) {
        say("ERROR: [Errno 98] error while attempting to bind on address ('" + host + "', " +
            std::to_string(port) + "): address already in use");
        return 1;
    }
    say("INFO:     Uvicorn running on http://" + host + ":" + std::to_string(port));
    if (mode == "bidi") say("INFO:     \x1b[32mready\x1b[0m \u202Eevil\u202C\tdone");
    if (mode == "setsid-worker" && ::fork() == 0) {
        // The worker: a session of its own, the port still open in it, deaf to SIGTERM.
        ::setsid();
        ::signal(SIGTERM, SIG_IGN);
        if (const std::string record = env("OVELLE_STANDIN_RECORD"); !record.empty()) {
            std::ofstream out(record, std::ios::app);
            out << ::getpid() << " worker\n";
        }
        for (;;) ::pause();
    }
    server.listen_after_bind();
    return 0;
}
