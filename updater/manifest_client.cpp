#include "updater/manifest_client.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "json/utf8.h"
#include "updater/curl_holder.h"
#include "updater/unicode_text.h"
#include "updater/version.h"

namespace updater {
namespace {

using Clock = std::chrono::steady_clock;

// Redirects are followed by hand, one request per hop: libcurl would also follow 300, 304,
// 305 and 306 when they carry a Location, and its status and timers of a chain mix the hops.
constexpr int MAX_REDIRECTS = 10;

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string_view trim_header_value(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    return value;
}

// What the callbacks of one request, one hop of a redirect chain, share.
struct Hop {
    const CurlApi* api = nullptr;
    CURL* handle = nullptr;
    std::chrono::seconds wait_limit{REQUEST_TIMEOUT};
    Clock::time_point last_activity = Clock::now();
    std::string body;
    bool too_large = false;
    bool stalled = false;
    bool headers_done = false;  // the header block of the final response has ended
    std::string location;       // the first Location of the current response
    bool follow = false;        // a redirect to `location`, ended after its headers
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& hop = *static_cast<Hop*>(user);
    const size_t length = size * count;
    hop.last_activity = Clock::now();
    if (hop.body.size() + length > MAX_MANIFEST_BYTES) {
        hop.too_large = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    hop.body.append(data, length);
    return length;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& hop = *static_cast<Hop*>(user);
    const size_t length = size * count;
    hop.last_activity = Clock::now();
    const std::string_view line(data, length);
    if (hop.headers_done) return length;  // trailers
    if (starts_with_ignoring_case(line, "http/")) {
        hop.location.clear();  // a new response after an interim one
    } else if (starts_with_ignoring_case(line, "location:")) {
        if (hop.location.empty()) hop.location = trim_header_value(line.substr(9));
    } else if (trim_header_value(line).empty()) {
        long status = 0;
        hop.api->easy_getinfo(hop.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200) return length;  // an interim response; the final one follows
        hop.headers_done = true;
        if (is_redirect(status) && !hop.location.empty()) {
            hop.follow = true;
            return 0;  // the body of a redirect is of no use: end this hop here
        }
    }
    return length;
}

// The connect phase is bounded by CURLOPT_CONNECTTIMEOUT; every wait after it (for the
// response, for each piece of the body) by the time since data last arrived. libcurl's
// low-speed options average over a window and would end a stall late.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& hop = *static_cast<Hop*>(user);
    const auto now = Clock::now();
    curl_off_t pretransfer = 0;
    hop.api->easy_getinfo(hop.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer == 0) {
        hop.last_activity = now;
        return 0;
    }
    if (now - hop.last_activity >= hop.wait_limit) {
        hop.stalled = true;
        return 1;
    }
    return 0;
}

std::string reason_of(const CurlHolder& curl, CURLcode code) {
    return curl.error[0] ? std::string(curl.error) : std::string(curl.api.easy_strerror(code));
}

[[noreturn]] void unreachable(const std::string& reason) {
    throw UpdateError("Could not reach update server: " + reason);
}

[[noreturn]] void http_status(long code) {
    throw UpdateError("Update server returned HTTP " + std::to_string(code) + ".");
}

std::string scheme_of(const CurlHolder& curl) {
    char* scheme = nullptr;
    curl.api.url_get(curl.url, CURLUPART_SCHEME, &scheme, 0);
    const std::string text = scheme ? scheme : "";
    curl.api.free(scheme);
    return text;
}

void set_address(CurlHolder& curl, const std::string& url) {
    // Parse without guessing: libcurl would otherwise read "host:port/x" as http.
    if (url.find("://") == std::string::npos)
        throw TransportError("Invalid update server address '" + url +
                             "': not an absolute address");
    const CURLUcode parsed = curl.api.url_set(curl.url, CURLUPART_URL, url.c_str(), 0);
    if (parsed == CURLUE_BAD_PORT_NUMBER)
        throw TransportError("Invalid update server address '" + url +
                             "': " + curl.api.url_strerror(parsed));
    if (parsed != CURLUE_OK) unreachable(curl.api.url_strerror(parsed));
    const std::string scheme = scheme_of(curl);
    if (scheme != "http" && scheme != "https")
        unreachable("Unsupported URL scheme '" + scheme + "'");
    curl.api.easy_setopt(curl.handle, CURLOPT_CURLU, curl.url);
}

// Points the handle at a redirect's target, resolved against the current address as libcurl
// itself would. False for a target that is not followed.
bool set_redirect_target(CurlHolder& curl, const std::string& location) {
    if (curl.api.url_set(curl.url, CURLUPART_URL, location.c_str(),
                         CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return false;
    const std::string scheme = scheme_of(curl);
    if (scheme != "http" && scheme != "https") return false;
    curl.api.easy_setopt(curl.handle, CURLOPT_CURLU, curl.url);
    return true;
}

bool is_connect_failure(CURLcode code) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SEND_ERROR:
        case CURLE_PROXY:
        case CURLE_INTERFACE_FAILED:
            return true;
        default:
            return false;
    }
}

// Turns the outcome of the last request of the chain into a failure, or returns on success.
void check_outcome(const CurlHolder& curl, const Hop& hop, CURLcode result) {
    long status = 0;
    curl.api.easy_getinfo(curl.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) status = 0;  // no final response yet
    curl_off_t pretransfer = 0;
    curl.api.easy_getinfo(curl.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    const bool connected = pretransfer != 0;
    const bool has_error_status = status != 0 && status > 299;

    switch (result) {
        case CURLE_OK:
            break;
        case CURLE_OPERATION_TIMEDOUT:
            if (!connected) unreachable(reason_of(curl, result));
            if (has_error_status) http_status(status);
            throw UpdateError("Update server request timed out.");
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_WRITE_ERROR:
            if (has_error_status) http_status(status);
            if (hop.stalled) throw UpdateError("Update server request timed out.");
            if (hop.too_large) throw UpdateError("Update manifest is too large.");
            throw TransportError(reason_of(curl, result));
        case CURLE_OUT_OF_MEMORY:
            if (has_error_status) http_status(status);
            // libcurl refuses a header line over its limit with this code, and says only
            // "Out of memory"; a real shortage while the headers arrive is far less likely.
            if (connected && !hop.headers_done)
                throw TransportError(
                    "Update server sent a response header line longer than libcurl accepts (" +
                    std::to_string(CURL_MAX_HTTP_HEADER) + " bytes)");
            throw TransportError(reason_of(curl, result));
        default:
            if (is_connect_failure(result)) unreachable(reason_of(curl, result));
            if (has_error_status) http_status(status);
            throw TransportError(reason_of(curl, result));
    }
    if (has_error_status) http_status(status);
}

}  // namespace

json::Object fetch_update_manifest(const std::string& url, int timeout,
                                   const FetchOptions& options) {
    CurlHolder curl;
    const CurlApi& api = curl.api;
    set_address(curl, url);
    curl.append_header("User-Agent: Ovelle-Updater/1.0");
    curl.append_header("Accept: application/json");

    Hop hop;
    CURL* h = curl.handle;
    api.easy_setopt(h, CURLOPT_HTTPGET, 1L);
    api.easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);
    api.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    api.easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    api.easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    api.easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    api.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.empty()) api.easy_setopt(h, CURLOPT_CAINFO, options.ca_bundle.c_str());
    api.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout) * 1000L);
    api.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    api.easy_setopt(h, CURLOPT_WRITEDATA, &hop);
    api.easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    api.easy_setopt(h, CURLOPT_HEADERDATA, &hop);
    api.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    api.easy_setopt(h, CURLOPT_XFERINFODATA, &hop);
    api.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const auto deadline = Clock::now() + std::chrono::seconds(EXCHANGE_DEADLINE);
    for (int redirects = 0;; ++redirects) {
        hop = Hop{};
        hop.api = &api;
        hop.handle = h;
        hop.wait_limit = std::chrono::seconds(timeout);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) throw UpdateError("Update server request timed out.");
        api.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl.error[0] = '\0';
        const CURLcode result = api.easy_perform(h);
        if (!hop.follow) {
            check_outcome(curl, hop, result);
            break;
        }
        // A redirect that is not followed ends with its own status.
        if (redirects == MAX_REDIRECTS || !set_redirect_target(curl, hop.location)) {
            long status = 0;
            api.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            http_status(status);
        }
    }

    if (!json::utf8::is_valid(hop.body)) throw UpdateError("Update manifest is not valid UTF-8.");
    json::ParseResult parsed = json::parse(hop.body);
    if (!parsed.ok()) throw UpdateError("Update manifest is not valid JSON.");
    if (!parsed.value.is_object()) throw UpdateError("Update manifest root must be a JSON object.");
    return parsed.value.as_object();
}

UpdateInfo parse_update_info(const json::Object& payload) {
    static constexpr const char* FIELDS[] = {"app",      "version", "release_date",
                                             "download", "sha256",  "notes"};
    std::string missing;
    for (const char* field : FIELDS) {
        if (payload.contains(field)) continue;
        if (!missing.empty()) missing += ", ";
        missing += field;
    }
    if (!missing.empty())
        throw UpdateError("Update manifest is missing required field(s): " + missing);

    std::vector<std::string> values;
    for (const char* field : FIELDS) {
        const json::Value* value = payload.find(field);
        if (!value->is_string())
            throw UpdateError(std::string("Manifest field '") + field + "' must be a string.");
        values.push_back(trim(value->as_string()));
    }
    if (values[0].empty()) throw UpdateError("Manifest app name is empty.");
    if (values[1].empty()) throw UpdateError("Manifest version is empty.");
    _version_parts(values[1]);
    if (values[3].empty()) throw UpdateError("Manifest download URL is empty.");
    return UpdateInfo(std::move(values[0]), std::move(values[1]), std::move(values[2]),
                      std::move(values[3]), std::move(values[4]), std::move(values[5]));
}

UpdateInfo get_update_info(const std::string& url, const FetchOptions& options) {
    return parse_update_info(fetch_update_manifest(url, REQUEST_TIMEOUT, options));
}

}  // namespace updater
