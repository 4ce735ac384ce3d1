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

// What the callbacks of one exchange share.
struct Exchange {
    CURL* handle = nullptr;
    std::string body;
    bool too_large = false;
    bool stalled = false;
    std::chrono::seconds wait_limit{REQUEST_TIMEOUT};
    Clock::time_point last_activity = Clock::now();
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const size_t length = size * count;
    exchange.last_activity = Clock::now();
    if (exchange.body.size() + length > MAX_MANIFEST_BYTES) {
        exchange.too_large = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    exchange.body.append(data, length);
    return length;
}

size_t on_header(char*, size_t size, size_t count, void* user) {
    static_cast<Exchange*>(user)->last_activity = Clock::now();
    return size * count;
}

// The connect phase is bounded by CURLOPT_CONNECTTIMEOUT; every wait after it (for the
// response, for each piece of the body) by the time since data last arrived. libcurl's
// low-speed options average over a window and would end a stall late.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(user);
    const auto now = Clock::now();
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(exchange.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer == 0) {
        exchange.last_activity = now;
        return 0;
    }
    if (now - exchange.last_activity >= exchange.wait_limit) {
        exchange.stalled = true;
        return 1;
    }
    return 0;
}

std::string reason_of(const CurlHolder& curl, CURLcode code) {
    return curl.error[0] ? std::string(curl.error) : std::string(curl_easy_strerror(code));
}

[[noreturn]] void unreachable(const std::string& reason) {
    throw UpdateError("Could not reach update server: " + reason);
}

[[noreturn]] void http_status(long code) {
    throw UpdateError("Update server returned HTTP " + std::to_string(code) + ".");
}

void set_address(CurlHolder& curl, const std::string& url) {
    // Parse without guessing: libcurl would otherwise read "host:port/x" as http.
    if (url.find("://") == std::string::npos)
        throw TransportError("Invalid update server address '" + url +
                             "': not an absolute address");
    const CURLUcode parsed = curl_url_set(curl.url, CURLUPART_URL, url.c_str(), 0);
    if (parsed == CURLUE_BAD_PORT_NUMBER)
        throw TransportError("Invalid update server address '" + url +
                             "': " + curl_url_strerror(parsed));
    if (parsed != CURLUE_OK) unreachable(curl_url_strerror(parsed));
    char* scheme = nullptr;
    curl_url_get(curl.url, CURLUPART_SCHEME, &scheme, 0);
    const std::string scheme_text = scheme ? scheme : "";
    curl_free(scheme);
    if (scheme_text != "http" && scheme_text != "https")
        unreachable("Unsupported URL scheme '" + scheme_text + "'");
    curl_easy_setopt(curl.handle, CURLOPT_CURLU, curl.url);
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

}  // namespace

json::Object fetch_update_manifest(const std::string& url, int timeout,
                                   const FetchOptions& options) {
    CurlHolder curl;
    Exchange exchange;
    exchange.handle = curl.handle;
    exchange.wait_limit = std::chrono::seconds(timeout);

    set_address(curl, url);
    curl.append_header("User-Agent: Ovelle-Updater/1.0");
    curl.append_header("Accept: application/json");

    CURL* h = curl.handle;
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_bundle.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout) * 1000L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(EXCHANGE_DEADLINE) * 1000L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    const bool has_error_status = status != 0 && (status < 200 || status > 299);

    switch (result) {
        case CURLE_OK:
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            http_status(status);
        case CURLE_OPERATION_TIMEDOUT:
            if (pretransfer == 0) unreachable(reason_of(curl, result));
            if (has_error_status) http_status(status);
            throw UpdateError("Update server request timed out.");
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_WRITE_ERROR:
            if (has_error_status) http_status(status);
            if (exchange.stalled) throw UpdateError("Update server request timed out.");
            if (exchange.too_large) throw UpdateError("Update manifest is too large.");
            throw TransportError(reason_of(curl, result));
        default:
            // A redirect whose target scheme is not followed ends on the redirect itself.
            if (result == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400)
                http_status(status);
            if (is_connect_failure(result)) unreachable(reason_of(curl, result));
            if (has_error_status) http_status(status);
            throw TransportError(reason_of(curl, result));
    }
    if (has_error_status) http_status(status);

    if (!json::utf8::is_valid(exchange.body))
        throw UpdateError("Update manifest is not valid UTF-8.");
    json::ParseResult parsed = json::parse(exchange.body);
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
