// Downloads: the folder they go to, the names they get there, and what the user is told.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vector>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace ovelle {

class TrayNotices;

// The desktop's download folder (QStandardPaths::DownloadLocation).
QString download_folder();

// A page's suggested name made safe to use inside the folder: path separators, "..",
// leading dots and control characters removed; "download" when nothing is left.
QString safe_download_name(const QString& suggested);

// `name`, or "name (1).ext", "name (2).ext"... so that nothing in `folder` (nor a download
// still being written there, nor a name in `taken`) is overwritten.
QString unique_download_name(const QString& folder, const QString& name,
                             const QSet<QString>& taken = {});

// Every file a download may leave behind under its final path.
QStringList partial_download_files(const QString& path);

// Saves each download of one profile into the download folder without asking, and reports
// how it ended. Lives as a child of its profile: a download still running when the profile
// goes is cancelled and its partial file removed.
class DownloadKeeper : public QObject {
    Q_OBJECT

public:
    DownloadKeeper(QWebEngineProfile* profile, TrayNotices* notices);
    ~DownloadKeeper() override;

    static DownloadKeeper* of(QWebEngineProfile* profile);

    // The user's own action (Clear, Reset, Exit) ends the profile: every download still being
    // written is cancelled without a word, and its partial file removed. Call it before the
    // profile goes, which would otherwise report each one as failed.
    void end_quietly();

    // Where the profile's window tells the user of finished files (prints to PDF too).
    TrayNotices* notices() const;

private:
    void _requested(QWebEngineDownloadRequest* download);
    void _watch(QWebEngineDownloadRequest* download);
    void _state_changed(QWebEngineDownloadRequest* download);
    void _forget(QWebEngineDownloadRequest* download);

    QPointer<TrayNotices> notices_;
    std::vector<QPointer<QWebEngineDownloadRequest>> running_;
    QSet<QString> taken_;     // full paths of downloads in flight
    QSet<quint32> reported_;  // downloads whose failure the user was told of
    bool ended_ = false;
};

}  // namespace ovelle
