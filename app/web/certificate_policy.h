// The engine's certificate errors answered from the certificates the user trusted: accepted
// for exactly that host, port and fingerprint, refused otherwise (as the engine would).
#pragma once

class QWebEnginePage;

namespace ovelle {

void follow_trusted_certificates(QWebEnginePage* page);

}  // namespace ovelle
