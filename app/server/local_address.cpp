#include "app/server/local_address.h"

#include <QHostAddress>

namespace ovelle {

bool is_local_address(const QUrl& address) {
    const QString host = address.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    // QUrl has already put an IP address in its one form ("127.1" is 127.0.0.1 here, as in the
    // engine).
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool is_unencrypted_remote(const QUrl& address) {
    return address.scheme().toLower() == QLatin1String("http") && !is_local_address(address);
}

}  // namespace ovelle
