// The web UI's documents fetched from the server, never taken from the disk cache: with the
// profile of an earlier visit, a start while the server is down would otherwise show a cached
// page whose scripts then fail, and count it as loaded, so the waiting page never takes over.
// Only the main document is asked afresh ("Cache-Control: no-cache", which makes the engine
// bypass its cache); scripts, styles and pictures still come from the cache.
#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace ovelle {

class ServerAddress;

class FreshDocuments : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    // `address` is the web UI's, which must outlive the interceptor.
    FreshDocuments(const ServerAddress& address, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const ServerAddress& address_;
};

}  // namespace ovelle
