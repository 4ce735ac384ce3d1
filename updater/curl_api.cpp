#include "updater/curl_api.h"

#include <dlfcn.h>

#include <mutex>

#include "updater/update_info.h"

namespace updater {
namespace {

std::mutex g_mutex;
// Plain data, so nothing tears it down at exit while a worker may still use it.
CurlApi g_api{};
bool g_loaded = false;
std::string g_file = CURL_LIBRARY;

[[noreturn]] void load_failed(const char* reason) {
    throw UpdateError(std::string("Could not load libcurl: ") + (reason ? reason : "unknown"));
}

template <class Function>
void resolve(void* library, Function& slot, const char* name) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        const char* error = dlerror();
        const std::string reason = error ? error : name;
        dlclose(library);
        load_failed(reason.c_str());
    }
    slot = reinterpret_cast<Function>(symbol);
}

CurlApi load(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) load_failed(dlerror());
    CurlApi api{};
    resolve(library, api.global_init, "curl_global_init");
    resolve(library, api.easy_init, "curl_easy_init");
    resolve(library, api.easy_cleanup, "curl_easy_cleanup");
    resolve(library, api.easy_setopt, "curl_easy_setopt");
    resolve(library, api.easy_getinfo, "curl_easy_getinfo");
    resolve(library, api.easy_perform, "curl_easy_perform");
    resolve(library, api.easy_strerror, "curl_easy_strerror");
    resolve(library, api.slist_append, "curl_slist_append");
    resolve(library, api.slist_free_all, "curl_slist_free_all");
    resolve(library, api.url, "curl_url");
    resolve(library, api.url_cleanup, "curl_url_cleanup");
    resolve(library, api.url_set, "curl_url_set");
    resolve(library, api.url_get, "curl_url_get");
    resolve(library, api.url_strerror, "curl_url_strerror");
    resolve(library, api.free, "curl_free");
    resolve(library, api.multi_init, "curl_multi_init");
    resolve(library, api.multi_cleanup, "curl_multi_cleanup");
    resolve(library, api.multi_setopt, "curl_multi_setopt");
    resolve(library, api.multi_add_handle, "curl_multi_add_handle");
    resolve(library, api.multi_remove_handle, "curl_multi_remove_handle");
    resolve(library, api.multi_socket_action, "curl_multi_socket_action");
    resolve(library, api.multi_info_read, "curl_multi_info_read");
    // libcurl 7.88's global set-up is not safe against other threads inside libcurl; it runs
    // here, under the lock, before any handle exists. It is never torn down, since a worker
    // may still be inside libcurl when the program ends.
    const CURLcode initialised = api.global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        const std::string reason = api.easy_strerror(initialised);
        dlclose(library);
        load_failed(reason.c_str());
    }
    return api;
}

}  // namespace

const CurlApi& curl_api() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_loaded) {
        g_api = load(g_file);
        g_loaded = true;
    }
    return g_api;
}

bool set_curl_library_for_testing(const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = file;
    return !g_loaded;
}

}  // namespace updater
