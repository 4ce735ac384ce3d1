// What answers at a server address: the Server panel's check before an address is used.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "app/server/server_exchange.h"

namespace ovelle {

class ServerCheck : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        open_webui,  // /api/config answers as Open WebUI's
        other,       // an HTTP answer, but not Open WebUI's
        nothing,     // no answer within the bounds
        untrusted,   // https, and its certificate is not trusted: certificate()
    };

    explicit ServerCheck(QObject* parent = nullptr);
    ~ServerCheck() override;

    // Asks `address`'s /api/config, bounded in size and in time; a check under way is
    // dropped for the new one.
    void check(const QUrl& address);
    bool running() const { return asked_ != nullptr; }
    // Drops a check under way; it reports nothing.
    void cancel();
    // The untrusted certificate of the last check's server, when that was its outcome.
    const std::optional<ServerCertificate>& certificate() const { return certificate_; }

signals:
    void checked(const QUrl& address, ovelle::ServerCheck::Outcome outcome);

private:
    void _answered(const ServerAnswer& answer);

    QPointer<ServerExchange> asked_;
    QUrl address_;
    std::optional<ServerCertificate> certificate_;
};

}  // namespace ovelle
