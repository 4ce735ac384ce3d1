#include "standin_webui.h"

#include <stdexcept>

namespace testing_support {
namespace {

// Finds a cookie by its whole name and returns an empty string when there is none. For "session"
// in "xsession=1; session=t0x80", the match at 1 follows an x and is passed over; the one at 12
// follows a space and gives "t0x80".
std::string cookie_value(const httplib::Request& request, const std::string& name) {
    const std::string header = request.get_header_value("Cookie");
    const std::string key = name + "=";
    std::size_t pos = 0;
    while ((pos = header.find(key, pos)) != std::string::npos) {
        if (pos == 0 || header[pos - 1] == ' ' || header[pos - 1] == ';') {
            const std::size_t start = pos + key.size();
            // For the last cookie find returns npos; the length is then larger than the rest, and
            // substr stops at the end.
            return header.substr(start, header.find(';', start) - start);
        }
        pos += key.size();
    }
    return {};
}

// The single quote passes through as it is, so the result suits element text and double-quoted
// attributes, not single-quoted ones.
std::string escape_html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Placed inside the page itself, so that a load asks for no separate stylesheet.
constexpr const char* PAGE_STYLE = R"(
body { margin: 0; font-family: sans-serif; background: #171a21; color: #e6e8ee; }
header { padding: 14px 24px; background: #1f232c; border-bottom: 1px solid #2c313c; font-weight: 600; }
main { max-width: 720px; margin: 48px auto; padding: 0 24px; }
.card { background: #1f232c; border: 1px solid #2c313c; border-radius: 12px; padding: 28px; }
input, button { font-size: 15px; padding: 10px 12px; border-radius: 8px; border: 1px solid #3a404d; }
input { background: #12151b; color: #e6e8ee; width: 60%; }
button { background: #5b7cfa; color: white; border: none; margin-left: 8px; }
.bubble { background: #262b35; border-radius: 10px; padding: 12px 16px; margin: 10px 0; }
)";

}  // namespace

// With listening false the port is only remembered, and connections are refused until start() is
// called.
StandInWebUi::StandInWebUi(int port, bool listening) : port_(port) {
    if (listening) start();
}

// Does nothing when already running. server_ and thread_ are outside mutex_, so start() and stop()
// must not be called from several threads at once.
void StandInWebUi::start() {
    if (server_) return;
    auto server = std::make_unique<httplib::Server>();
    add_routes(*server);
    // Binding happens on the caller's thread, so a taken port throws here, and server_ stays empty
    // as in the stopped state.
    if (!server->bind_to_port("127.0.0.1", port_))
        throw std::runtime_error("stand-in web UI cannot bind 127.0.0.1:" + std::to_string(port_));
    server_ = std::move(server);
    // The thread reads server_, which must therefore be set before. The wait that follows makes
    // sure that a stop() right after start() meets a running server.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StandInWebUi::stop() {
    if (!server_) return;
    // Set before the join, which waits for the handlers still at work; a download without end
    // would hold it up.
    stopping_ = true;  // ends the never-ending downloads
    server_->stop();
    thread_.join();
    server_.reset();
    // Cleared so that downloads work again after the next start().
    stopping_ = false;
}

// The path is used as given, but only paths under /page/ and /t/ and /api/config are looked up in
// pages_.
void StandInWebUi::serve_page(const std::string& path, const std::string& html) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = {html, "text/html; charset=utf-8", {}};
}

// Runs for each new server. Handlers read the settings at request time, so a setter also affects a
// server that is already running.
void StandInWebUi::add_routes(httplib::Server& server) {
    // Looks up the path without its query string. The lock is held while the answer is filled, as
    // page points into the map.
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto page = pages_.find(request.path);
        if (page == pages_.end()) {
            response.status = 404;
            return;
        }
        for (const auto& [name, value] : page->second.headers) response.set_header(name, value);
        response.set_content(page->second.body, page->second.content_type);
    };
    server.Get(R"(/page/.*)", serve);
    server.Get("/t/.*", serve);
    server.Get("/api/config", serve);
    // Copies what it needs under the lock, then builds the page from the copies.
    server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        std::string name;
        std::string auto_login;
        bool reload = false;
        std::chrono::milliseconds delay{0};
        int rows = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::string token = cookie_value(request, "session");
            // sessions_ and names_ run in parallel: index i is one sign-in. Without a known cookie
            // the name stays empty, which means signed out.
            for (std::size_t i = 0; i < sessions_.size(); ++i)
                if (sessions_[i] == token) name = names_[i];
            // Recorded before the delay, so a test can see the request while the page is still
            // held back.
            visits_.push_back({request.path,
                               name,
                               {},
                               std::chrono::steady_clock::now(),
                               request.target,
                               request.get_header_value("Cookie")});
            auto_login = auto_login_;
            delay = page_delay_;
            rows = page_rows_;
            // Only signed-in loads use up the budget. With a budget of 2, the first two loads
            // reload themselves and the third stays.
            if (!name.empty() && reload_budget_ > 0) {
                --reload_budget_;
                reload = true;
            }
        }
        changed_.notify_all();
        // Sleeps without the lock, or the setters and the other handlers would wait as well.
        std::this_thread::sleep_for(delay);
        std::string body =
            "<!doctype html><html><head><meta charset='utf-8'><title>Open WebUI</title><style>";
        body += PAGE_STYLE;
        body +=
            "</style></head><body><header>Open WebUI &middot; local stand-in</header><main><div "
            "class='card'>";
        if (name.empty()) {
            body +=
                "<h2>Sign in</h2><form id='login' method='post' action='/login'>"
                "<input id='name' name='name' placeholder='Name'>"
                "<button type='submit'>Sign in</button></form>";
        } else {
            body += "<h2 id='who'>Signed in as " + escape_html(name) +
                    "</h2>"
                    "<div class='bubble'>How can I help you today?</div>"
                    "<div class='bubble'>Your conversations stay on this machine.</div>";
        }
        body += "</div>";
        if (rows > 0) {
            body += "<table id='rows'>";
            for (int i = 1; i <= rows; ++i)
                body += "<tr><td>" + std::to_string(i) + "</td><td>Conversation " +
                        std::to_string(i) +
                        "</td><td>a model's answer, kept on this machine</td></tr>";
            body += "</table>";
        }
        body += "</main><script>";
        // Runs before the load event, so the beacon of this same load already reports the value. A
        // signed-out page writes nothing and reports what an earlier load left in the browser.
        if (!name.empty()) body += "localStorage.setItem('ovelle-test', 'signed-in');";
        // Submitting leads back here with a cookie, where the name is known, so the form is not
        // sent again.
        if (name.empty() && !auto_login.empty())
            body += "addEventListener('load', () => { document.getElementById('name').value = '" +
                    auto_login + "'; document.getElementById('login').submit(); });";
        // The beacon starts in the same load event, so the 20 ms let it begin before the page goes
        // away.
        if (reload)
            body += "addEventListener('load', () => setTimeout(() => location.reload(), 20));";
        body +=
            "addEventListener('load', () => { fetch('/beacon?ls=' + "
            "encodeURIComponent(localStorage.getItem('ovelle-test') || '')); });";
        body += "</script></body></html>";
        response.set_content(body, "text/html; charset=utf-8");
    });
    server.Post("/login", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        std::string token;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The number of earlier sign-ins keeps tokens apart within one object: the first on
            // port 8080 is "t0x8080". The port matters because browsers share cookies between
            // ports of one host.
            token = "t" + std::to_string(sessions_.size()) + "x" + std::to_string(port_);
            sessions_.push_back(token);
            names_.push_back(name);
        }
        // A session cookie: no Expires, no Max-Age.
        response.set_header("Set-Cookie", "session=" + token + "; Path=/; HttpOnly");
        // 303 makes the browser follow with a GET, so a later reload does not post the form again.
        response.set_redirect("/", 303);
    });
    // The name is looked up anew from the beacon's own cookie, so the record shows the session the
    // browser held after loading.
    server.Get("/beacon", [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string name;
            const std::string token = cookie_value(request, "session");
            for (std::size_t i = 0; i < sessions_.size(); ++i)
                if (sessions_[i] == token) name = names_[i];
            visits_.push_back({request.path, name, request.get_param_value("ls"),
                               std::chrono::steady_clock::now(), request.target,
                               request.get_header_value("Cookie")});
        }
        // Signalled after the lock is released, so that a woken waiter can take it at once.
        changed_.notify_all();
        response.set_content("ok", "text/plain");
    });
    server.Get("/oauth/login", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex_);
        response.set_redirect(oauth_provider_, 302);
    });
    server.Get("/oauth/callback",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // A provider that names the user signs them in, as the form does.
                   const std::string name = request.get_param_value("name");
                   // Without a name no session is made, and the redirect shows the signed-out
                   // page.
                   if (!name.empty()) {
                       std::lock_guard<std::mutex> lock(mutex_);
                       const std::string token =
                           "t" + std::to_string(sessions_.size()) + "x" + std::to_string(port_);
                       sessions_.push_back(token);
                       names_.push_back(name);
                       response.set_header("Set-Cookie", "session=" + token + "; Path=/; HttpOnly");
                   }
                   response.set_redirect("/", 302);
               });
    server.Get("/slow/.*", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment");
        // Chunked, so the client learns no total size. 64 KiB every 50 ms is at most 1.25 MiB a
        // second, until stopping_ ends it.
        response.set_chunked_content_provider(
            "application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
                if (stopping_) return false;
                const std::string chunk(64 * 1024, 'x');
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write(chunk.data(), chunk.size());
            });
    });
    server.Get("/broken/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment");
        // Announces 1 MiB but sends 16 KiB: the call at offset 0 writes 16384 bytes, the next one
        // at offset 16384 gives up.
        response.set_content_provider(1024 * 1024, "application/octet-stream",
                                      [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset >= 16 * 1024)
                                              return false;  // the connection drops mid-body
                                          const std::string chunk(16 * 1024, 'y');
                                          return sink.write(chunk.data(), chunk.size());
                                      });
    });
    server.Get("/favicon.ico",
               [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
}

// The thread must be joined before the members it uses are destroyed.
StandInWebUi::~StandInWebUi() {
    stop();
}

// Applies from the next signed-out load of the front page; an empty name turns it off.
void StandInWebUi::set_auto_login(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto_login_ = name;
}

void StandInWebUi::set_reload_budget(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    reload_budget_ = count;
}

// Takes the path without a leading slash: "a.pdf" is served at /t/a.pdf. A second call for the
// same path replaces the page.
void StandInWebUi::set_page(const std::string& path, const std::string& body,
                            const std::string& content_type,
                            const std::vector<std::pair<std::string, std::string>>& headers) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_["/t/" + path] = {body, content_type, headers};
}

void StandInWebUi::set_oauth_provider(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    oauth_provider_ = url;
}

// An empty body removes the page, so /api/config answers 404, as it does before the first call.
void StandInWebUi::set_config(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (body.empty())
        pages_.erase("/api/config");
    else
        pages_["/api/config"] = {body, "application/json", {}};
}

// Holds back the front page only; other routes answer without this delay.
void StandInWebUi::set_page_delay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    page_delay_ = delay;
}

void StandInWebUi::set_page_rows(int rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    page_rows_ = rows;
}

// Returns a copy, since handlers may add visits while the caller reads.
std::vector<StandInWebUi::Visit> StandInWebUi::visits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return visits_;
}

// Counts beacons, not page requests, so a page that was asked for but never finished loading is
// left out.
int StandInWebUi::loads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int count = 0;
    for (const auto& v : visits_) count += v.path == "/beacon";
    return count;
}

// Searches from the newest visit back; without a beacon it returns a default Visit.
StandInWebUi::Visit StandInWebUi::last_load() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = visits_.rbegin(); it != visits_.rend(); ++it)
        if (it->path == "/beacon") return *it;
    return {};
}

// The count covers the object's whole life, not just the time since this call. Page requests
// signal changed_ too, so each wake-up counts again, against one deadline fixed at the start.
bool StandInWebUi::wait_for_loads(int count, int timeout_ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (loads() < count) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return loads() >= count;
    }
    return true;
}

// The path is appended as it is, so it needs its leading slash.
std::string StandInWebUi::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testing_support
