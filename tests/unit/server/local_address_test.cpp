// Which addresses are this machine's, for what may be started here and what crosses the
// network unencrypted.
#include <gtest/gtest.h>

#include <QUrl>

#include <tuple>

#include "app/server/local_address.h"

namespace {

using namespace ovelle;

// One loopback rule for both: what may be started here, and what crosses the network.
TEST(LocalAddress, OnlyLoopbackAddressesAreLocalAndOnlyRemoteHttpIsUnencrypted) {
    const std::tuple<const char*, bool, bool> table[] = {
        // address, local, unencrypted
        {"http://127.0.0.1:8080/", true, false},
        {"http://127.1.2.3/", true, false},
        {"http://127.1/", true, false},  // QUrl's and the engine's 127.0.0.1
        {"http://localhost:3000/", true, false},
        {"http://LOCALHOST/", true, false},
        {"http://app.localhost/", true, false},
        {"http://[::1]:8080/", true, false},
        {"http://[::ffff:127.0.0.1]/", true, false},
        {"https://127.0.0.1/", true, false},
        {"http://192.168.1.5:8080/", false, true},
        {"http://128.0.0.1/", false, true},
        {"http://[::2]/", false, true},
        {"http://chat.example.org/", false, true},
        {"http://127.0.0.1.example.org/", false, true},
        {"http://localhost.example.org/", false, true},
        {"http://mylocalhost/", false, true},
        {"https://chat.example.org/", false, false},
    };
    for (const auto& [address, local, unencrypted] : table) {
        const QUrl url(QString::fromLatin1(address));
        EXPECT_EQ(is_local_address(url), local) << address;
        EXPECT_EQ(is_unencrypted_remote(url), unencrypted) << address;
    }
}

}  // namespace
