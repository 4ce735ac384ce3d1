// RAII owner of one libcurl easy handle with its parsed URL, header list and error buffer.
#pragma once

#include <curl/curl.h>

namespace updater {

class CurlHolder {
public:
    CurlHolder();
    ~CurlHolder();
    CurlHolder(const CurlHolder&) = delete;
    CurlHolder& operator=(const CurlHolder&) = delete;

    CURL* handle = nullptr;
    CURLU* url = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    void append_header(const char* header);
};

}  // namespace updater
