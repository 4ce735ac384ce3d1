/*
 * Takes over the download requests of a profile, giving each a folder and a free name, accepting
 * it without a question and following its state until it completes or fails. A suggested name is
 * first made safe, then made unique against the disk and the downloads in flight. running_ holds
 * the request objects and taken_ the paths they write to; both are filled when a request is
 * accepted and cleared when it ends. Once end_quietly has run, new requests are cancelled at once.
 */
#include "app/web/downloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <algorithm>

#include "app/storage/tree_removal.h"
#include "app/web/desktop_open.h"
#include "app/web/notifications.h"

namespace ovelle {

namespace {

bool is_control(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// "chat-export.json" -> ("chat-export", ".json"); "backup.tar.gz" -> ("backup", ".tar.gz").
std::pair<QString, QString> split_extension(const QString& name) {
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with only a leading one, has no extension to split off.
    if (dot <= 0) return {name, QString()};
    // For "backup.tar.gz" the last dot is at 10 and moves back to 6, giving "backup" and
    // ".tar.gz". For ".tar.gz" it stays at 4, as moving it would leave an empty base.
    if (name.left(dot).endsWith(QLatin1String(".tar"), Qt::CaseInsensitive) && dot > 4) dot -= 4;
    return {name.left(dot), name.mid(dot)};
}

}  // namespace

// The path is cleaned because paths built from it are compared as text with the entries of taken_.
QString download_folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Downloads"));
    return QDir::cleanPath(folder);
}

QString safe_download_name(const QString& suggested) {
    QString name;
    for (QChar c : suggested)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && !is_control(c)) name += c;
    // Removing one ".." can join two dots into a new one ("...." -> ".."), so repeat.
    while (name.contains(QLatin1String(".."))) name.remove(QLatin1String(".."));
    // Trimming and removing dots take turns because each can expose the other: ". .a" becomes
    // ".a", then "a".
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name = name.mid(1).trimmed();
    // Leave room for " (99)" and ".crdownload" within the usual 255-byte limit of a name.
    while (name.toUtf8().size() > 200) {
        auto [base, ext] = split_extension(name);
        // Characters come off the base so the extension survives: 205 one-byte characters ending
        // in ".pdf" lose five before the dot. With a base of one character the end of the whole
        // name is cut instead, so an overlong extension cannot keep the loop going.
        name = base.size() > 1 ? base.chopped(1) + ext : name.chopped(1);
    }
    return name.isEmpty() ? QStringLiteral("download") : name;
}

// The final path is in the list too, so removing every entry also deletes a finished file. Callers
// that clean up must leave completed downloads out.
QStringList partial_download_files(const QString& path) {
    // Qt WebEngine writes into "name.download" until the end; ".crdownload" is Chromium's.
    return {path, path + QStringLiteral(".download"), path + QStringLiteral(".crdownload")};
}

QString unique_download_name(const QString& folder, const QString& name,
                             const QSet<QString>& taken) {
    const QDir dir(folder);
    const auto free = [&](const QString& candidate) {
        const QString path = dir.filePath(candidate);
        if (taken.contains(path)) return false;
        // exists() follows links and is false for a dangling one, so links are tested separately.
        for (const QString& file : partial_download_files(path))
            if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) return false;
        return true;
    };
    if (free(name)) return name;
    const auto [base, ext] = split_extension(name);
    // The number goes before the extension: with "a.txt" and "a (1).txt" there, the result is "a
    // (2).txt".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        if (free(candidate)) return candidate;
    }
}

DownloadKeeper::DownloadKeeper(QWebEngineProfile* profile, TrayNotices* notices)
    : QObject(profile), notices_(notices) {
    // of() finds the keeper by this name among the profile's direct children, so the two strings
    // must stay the same.
    setObjectName(QStringLiteral("DownloadKeeper"));
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadKeeper::_requested);
}

DownloadKeeper::~DownloadKeeper() {
    end_quietly();
}

TrayNotices* DownloadKeeper::notices() const {
    return notices_;
}

DownloadKeeper* DownloadKeeper::of(QWebEngineProfile* profile) {
    return profile ? profile->findChild<DownloadKeeper*>(QStringLiteral("DownloadKeeper"),
                                                         Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void DownloadKeeper::end_quietly() {
    // Set first, so that a request arriving from here on is refused by _requested.
    ended_ = true;
    // The list is emptied before anything is cancelled, so a second call, such as the
    // destructor's, finds nothing left to do.
    const auto running = std::move(running_);
    running_.clear();
    taken_.clear();
    for (const auto& download : running) {
        if (!download || download->state() == QWebEngineDownloadRequest::DownloadCompleted)
            continue;
        // Must come before cancel(), whose state change would otherwise reach _state_changed and
        // tell the user of a failure.
        disconnect(download, nullptr, this, nullptr);
        if (!download->isFinished()) download->cancel();
        for (const QString& file : partial_download_files(
                 QDir(download->downloadDirectory()).filePath(download->downloadFileName())))
            remove_tree(file);
    }
}

void DownloadKeeper::_requested(QWebEngineDownloadRequest* download) {
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested) return;
    if (ended_) {
        download->cancel();
        return;
    }
    const QString suggested = download->suggestedFileName();
    // Chromium resumes an interrupted download by itself and then asks again, suggesting the
    // path it had: that one keeps its place.
    if (QDir::isAbsolutePath(suggested) && taken_.contains(QDir::cleanPath(suggested))) {
        const QFileInfo resumed(QDir::cleanPath(suggested));
        download->setDownloadDirectory(resumed.absolutePath());
        download->setDownloadFileName(resumed.fileName());
        _watch(download);
        download->accept();
        return;
    }
    const QString folder = download_folder();
    // The name is settled before the folder is made, so that the failure notice can give it. An
    // absolute suggestion is cut down to its file name, which keeps its directories from being
    // joined into the name.
    const QString name = safe_download_name(
        QDir::isAbsolutePath(suggested) ? QFileInfo(suggested).fileName() : suggested);
    if (const auto problem = make_directories(folder)) {
        download->cancel();
        if (notices_)
            notices_->tell(
                tr("Download Failed"),
                tr("%1 could not be downloaded: cannot create %2: %3").arg(name, folder, *problem));
        return;
    }
    const QString unique = unique_download_name(folder, name, taken_);
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(unique);
    // Reserved before any file need exist: of two requests for "a.pdf" in quick succession, the
    // second gets "a (1).pdf". The spelling must match what unique_download_name and _forget
    // build.
    taken_.insert(QDir(folder).filePath(unique));
    _watch(download);
    download->accept();
}

void DownloadKeeper::_watch(QWebEngineDownloadRequest* download) {
    // A second connection to the same object would handle each state change twice.
    for (const auto& d : running_)
        if (d == download) return;
    running_.emplace_back(download);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download] { _state_changed(download); });
}

void DownloadKeeper::_state_changed(QWebEngineDownloadRequest* download) {
    const QString folder = download->downloadDirectory();
    const QString name = download->downloadFileName();
    const QString path = QDir(folder).filePath(name);
    switch (download->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            _forget(download);
            // The click may come long after the request object is gone, so the lambda carries its
            // own copy of the folder.
            if (notices_)
                notices_->tell(tr("Download Complete"), tr("Downloaded %1").arg(name),
                               [folder] { open_local_path_or_warn(folder, nullptr); });
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
        case QWebEngineDownloadRequest::DownloadCancelled: {
            _forget(download);
            // Chromium keeps an interrupted file for a resume that never comes here.
            for (const QString& file : partial_download_files(path)) remove_tree(file);
            // An interrupted download is then cancelled too: say it once.
            if (reported_.contains(download->id())) break;
            // Kept by id, not by object, so a later request object with the same id is not
            // reported again.
            reported_.insert(download->id());
            QString reason = download->interruptReasonString();
            if (download->interruptReason() == QWebEngineDownloadRequest::UserCanceled ||
                download->interruptReason() == QWebEngineDownloadRequest::NoReason)
                // Only Chromium cancels here, after its own resumptions gave up.
                reason = tr("the transfer broke off and could not be resumed.");
            if (notices_)
                notices_->tell(tr("Download Failed"),
                               tr("%1 could not be downloaded: %2").arg(name, reason));
            break;
        }
        default:
            break;
    }
}

void DownloadKeeper::_forget(QWebEngineDownloadRequest* download) {
    taken_.remove(QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    // Each resumption came as a request object of its own, with the same id: all are done.
    const quint32 id = download->id();
    // Entries whose object has already been destroyed are dropped as well; the null test must stay
    // ahead of the id() call.
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [id](const auto& d) { return !d || d->id() == id; }),
                   running_.end());
}

}  // namespace ovelle
