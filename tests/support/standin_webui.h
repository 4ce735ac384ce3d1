// A stand-in for Open WebUI on 127.0.0.1: a sign-in form that sets a session cookie and
// writes to localStorage, a beacon that reports each page load back to the server, and the
// extra pages, sign-in redirects and downloads that tests of web content ask for.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace testing_support {

class StandInWebUi {
public:
    // Port 8080 is the address the program knows; tests that use it run one at a time.
    // With `listening` false nothing answers on the port until start().
    explicit StandInWebUi(int port = 8080, bool listening = true);
    ~StandInWebUi();

    // Starts or stops answering on the port; what the server saw so far is kept.
    void start();
    void stop();

    // Serves `html` at `path` (below /page/) from now on.
    void serve_page(const std::string& path, const std::string& html);
    // Serves `body` at `path` (below /t/), with extra response headers.
    void set_page(const std::string& path, const std::string& body,
                  const std::string& content_type = "text/html; charset=utf-8",
                  const std::vector<std::pair<std::string, std::string>>& headers = {});
    // /oauth/login redirects to this address (an identity provider); /oauth/callback
    // redirects to /, signed in as its `name` when it has one.
    void set_oauth_provider(const std::string& url);
    // Also served: below /slow/, a download that sends 64 KiB now and then and never ends;
    // below /broken/, one that promises 1 MiB and breaks off after 16 KiB.

    // Serves `body` as Open WebUI's /api/config (empty: none, a 404).
    void set_config(const std::string& body);
    // When set, the page signs in as `name` by itself whenever it is shown signed out.
    void set_auto_login(const std::string& name);
    // The next `count` pages reload themselves once loaded, for long-use runs.
    void set_reload_budget(int count);
    // Each page is answered only after this delay: a first page that is still loading.
    void set_page_delay(std::chrono::milliseconds delay);
    // The page carries a table of this many rows below its card: a heavier first paint.
    void set_page_rows(int rows);

    struct Visit {
        std::string path;
        std::string signed_in_as;   // empty when the request carried no valid session
        std::string local_storage;  // what the page reported from localStorage (beacon only)
        std::chrono::steady_clock::time_point at;  // when the handler saw the request
        std::string target;   // the path with its query, exactly as the request sent it
        std::string cookies;  // the request's Cookie header, as it came
    };
    std::vector<Visit> visits() const;
    // Number of load beacons received so far.
    int loads() const;
    // The last beacon's visit (signed-in name and localStorage text), or an empty one.
    Visit last_load() const;

    bool wait_for_loads(int count, int timeout_ms) const;

    std::string url(const std::string& path = "/") const;

private:
    void add_routes(httplib::Server& server);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Visit> visits_;
    std::vector<std::string> sessions_;  // session tokens handed out, index = token number
    std::vector<std::string> names_;
    std::string auto_login_;
    int reload_budget_ = 0;
    struct Page {
        std::string body, content_type;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::map<std::string, Page> pages_;
    std::string oauth_provider_;
    std::atomic<bool> stopping_{false};
    std::chrono::milliseconds page_delay_{0};
    int page_rows_ = 0;
};

}  // namespace testing_support
