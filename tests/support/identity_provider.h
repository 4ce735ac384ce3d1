// An identity provider on a second local origin, for the tests that sign in through another
// site. "localhost" is another host than the web UI's 127.0.0.1, for cookies too. Every way
// back ends at the stand-in web UI's /oauth/callback on 127.0.0.1:8080, signed in as "ada".
#pragma once

#include <string>

#include "support/test_server.h"

namespace testing_support {

class IdentityProvider {
public:
    // Listens at once, serving:
    //   GET /authorize          sends the user back by script after 300 ms, as providers do
    //                           after their own steps
    //   POST /authorize         sends the user back at once (303)
    //   GET /consent            waits for a click on its link #go, to /consent/granted, which
    //                           sets the provider's own cookie (idp_session) and sends the
    //                           user back
    //   GET /popup              posts "ada" to the window that opened it and closes itself
    //   GET /elsewhere          a plain page that stays
    IdentityProvider();

    std::string url(const std::string& path) const;

private:
    TestServer server_;
};

}  // namespace testing_support
