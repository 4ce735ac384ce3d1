#include "app/web/profile_policy.h"

#include <QDir>
#include <QPointer>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <algorithm>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/server_list.h"
#include "app/web/downloads.h"
#include "app/web/fresh_documents.h"
#include "app/web/notifications.h"
#include "app/web/permissions.h"

namespace ovelle {

void configure_web_profile(QWebEngineProfile* profile, QWidget* window, TrayNotices* notices,
                           const ServerAddress& address) {
    QWebEngineSettings* settings = profile->settings();
    // Copy buttons use navigator.clipboard.writeText; reading the clipboard stays off.
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);

    new DownloadKeeper(profile, notices);
    profile->setUrlRequestInterceptor(new FreshDocuments(address, profile));

    QPointer<TrayNotices> tell = notices;
    profile->setNotificationPresenter(
        [tell, profile](std::unique_ptr<QWebEngineNotification> notification) {
            if (tell)
                tell->present(std::move(notification), profile);
            else
                notification->close();
        });

    // The remembered allows live in the server's profile folder (data/web_profile for the
    // server of before), so that Clear and Reset forget them, and each server's broker has a
    // file of its own to write.
    const QString remembered = profile->isOffTheRecord()
                                   ? QString()
                                   : QDir(server_profile_dir(std::max(address.profile(), 0)))
                                         .filePath(QStringLiteral("remembered_permissions"));
    new PermissionBroker(profile, window, remembered, address);
}

}  // namespace ovelle
