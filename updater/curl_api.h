// The few libcurl functions the update checker calls, resolved from the library the first
// time a check needs them. Nothing links libcurl itself, so a program that never checks
// never loads libcurl's library tree (TLS, LDAP, Kerberos, SSH).
#pragma once

#include <curl/curl.h>

#include <string>

namespace updater {

struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_strerror) url_strerror;
    decltype(&curl_free) free;
    // The multi interface, for transfers driven by an event loop.
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
};

// The library file, by its soname: the ABI the headers describe.
inline constexpr const char* CURL_LIBRARY = "libcurl.so.4";

// Loads libcurl and runs its global set-up, once per process, and returns the table; later
// calls return the same table at once. Safe to call from several threads. Throws UpdateError
// "Could not load libcurl: {reason}" when the library or one of its functions is missing;
// the next call then tries again.
const CurlApi& curl_api();

// Tests only: the file that the next load opens instead of CURL_LIBRARY. Returns false when
// libcurl is already loaded in this process, so that the file would never be opened.
bool set_curl_library_for_testing(const std::string& file);

}  // namespace updater
