// Which server addresses are on this machine: only there is there anything to start, and only
// plain http elsewhere sends what is typed across the network in the clear.
#pragma once

#include <QUrl>

namespace ovelle {

// A loopback IP address (127.0.0.0/8, ::1, also IPv4-mapped) or the name localhost and any
// name below it. No other name is looked up or taken as this machine's.
bool is_local_address(const QUrl& address);

// Plain http to a host that is not this machine's.
bool is_unencrypted_remote(const QUrl& address);

}  // namespace ovelle
