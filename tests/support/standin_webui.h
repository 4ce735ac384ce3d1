// A stand-in for Open WebUI on 127.0.0.1: a sign-in form that sets a session cookie and
// writes to localStorage, and a beacon that reports each page load back to the server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace testing_support {

class StandInWebUi {
public:
    // Port 8080 is the address the program knows; tests that use it run one at a time.
    explicit StandInWebUi(int port = 8080);
    ~StandInWebUi();

    // When set, the page signs in as `name` by itself whenever it is shown signed out.
    void set_auto_login(const std::string& name);
    // The next `count` pages reload themselves once loaded, for long-use runs.
    void set_reload_budget(int count);
    // Each page is answered only after this delay: a first page that is still loading.
    void set_page_delay(std::chrono::milliseconds delay);

    struct Visit {
        std::string path;
        std::string signed_in_as;   // empty when the request carried no valid session
        std::string local_storage;  // what the page reported from localStorage (beacon only)
        std::chrono::steady_clock::time_point at;  // when the handler saw the request
    };
    std::vector<Visit> visits() const;
    // Number of load beacons received so far.
    int loads() const;
    // The last beacon's visit (signed-in name and localStorage text), or an empty one.
    Visit last_load() const;

    bool wait_for_loads(int count, int timeout_ms) const;

    std::string url(const std::string& path = "/") const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Visit> visits_;
    std::vector<std::string> sessions_;  // session tokens handed out, index = token number
    std::vector<std::string> names_;
    std::string auto_login_;
    int reload_budget_ = 0;
    std::chrono::milliseconds page_delay_{0};
};

}  // namespace testing_support
