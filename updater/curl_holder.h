// RAII owner of one libcurl easy handle with its parsed URL, header list and error buffer.
#pragma once

#include "updater/curl_api.h"

namespace updater {

class CurlHolder {
public:
    // Loads libcurl on first use; throws UpdateError when it cannot be loaded.
    CurlHolder();
    ~CurlHolder();
    CurlHolder(const CurlHolder&) = delete;
    CurlHolder& operator=(const CurlHolder&) = delete;

    const CurlApi& api;
    CURL* handle = nullptr;
    CURLU* url = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    void append_header(const char* header);
};

}  // namespace updater
