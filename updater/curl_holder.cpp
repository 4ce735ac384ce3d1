#include "updater/curl_holder.h"

#include <mutex>
#include <new>

namespace updater {

CurlHolder::CurlHolder() {
    // Global set-up once per process; it is never torn down, since a worker thread may still
    // be inside libcurl when the program ends.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle = curl_easy_init();
    url = curl_url();
    if (!handle || !url) {
        curl_url_cleanup(url);
        curl_easy_cleanup(handle);
        throw std::bad_alloc();
    }
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
}

CurlHolder::~CurlHolder() {
    curl_easy_cleanup(handle);
    curl_url_cleanup(url);
    curl_slist_free_all(headers);
}

void CurlHolder::append_header(const char* header) {
    curl_slist* extended = curl_slist_append(headers, header);
    if (!extended) throw std::bad_alloc();
    headers = extended;
}

}  // namespace updater
