/*
 * Ties libcurl's handles and header list to one object's lifetime.
 */
#include "updater/curl_holder.h"

#include <new>

namespace updater {

CurlHolder::CurlHolder() : api(curl_api()) {
    handle = api.easy_init();
    url = api.url();
    if (!handle || !url) {
        // A throwing constructor skips the destructor, so free whichever handle exists; null is
        // accepted.
        api.url_cleanup(url);
        api.easy_cleanup(handle);
        throw std::bad_alloc();
    }
    api.easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
}

CurlHolder::~CurlHolder() {
    api.easy_cleanup(handle);
    api.url_cleanup(url);
    api.slist_free_all(headers);
}

void CurlHolder::append_header(const char* header) {
    curl_slist* extended = api.slist_append(headers, header);
    // The old list stays in headers for the destructor.
    if (!extended) throw std::bad_alloc();
    headers = extended;
}

}  // namespace updater
