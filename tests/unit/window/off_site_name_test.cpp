// How the off-site bar names the site the view is on.
#include <gtest/gtest.h>

#include <QUrl>

#include "app/window/off_site_bar.h"

namespace {

using namespace ovelle;

// Checks the label the off-site bar derives from an address: the host, followed by the port unless
// it is the scheme's default. Each Site row pairs a URL with its expected label and is one test
// case.
struct Site {
    const char* url;
    const char* name;
};

void PrintTo(const Site& s, std::ostream* os) {
    *os << s.url;
}

class OffSiteName : public ::testing::TestWithParam<Site> {};

TEST_P(OffSiteName, HostWithThePortUnlessTheSchemeDefault) {
    EXPECT_EQ(off_site_name(QUrl(GetParam().url)), QString::fromUtf8(GetParam().name));
}

// The default depends on the scheme: 443 is dropped for https but kept for http, and 80 the other
// way round. An IPv6 host has brackets only when a port follows.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OffSiteName,
    ::testing::Values(Site{"http://127.0.0.1:9000/authorize", "127.0.0.1:9000"},
                      Site{"https://accounts.example.com/o/oauth2", "accounts.example.com"},
                      Site{"https://accounts.example.com:443/", "accounts.example.com"},
                      Site{"http://login.example.org:80/", "login.example.org"},
                      Site{"http://login.example.org:443/", "login.example.org:443"},
                      Site{"https://login.example.org:80/", "login.example.org:80"},
                      Site{"https://idp.example.net:8443/", "idp.example.net:8443"},
                      Site{"http://[::1]:9000/", "[::1]:9000"}, Site{"http://[::1]/", "::1"},
                      Site{"http://localhost:3000/", "localhost:3000"}));

}  // namespace
