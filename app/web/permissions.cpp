/*
 * Answers a page's requests for features such as the microphone, from an earlier answer or by
 * asking the user. request() denies what is not asked about, replies from answers_ when it can,
 * and otherwise queues the request in pending_ and calls _ask_next(), which opens a dialog for the
 * front of the queue. _answered() stores the reply, gives it to the queued requests with the same
 * key and schedules the next question. Allows are also written to the remembered file when there
 * is one; refusals stay in memory.
 */
#include "app/web/permissions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWidget>

#include <algorithm>

#include "app/storage/atomic_file.h"
#include "app/storage/server_address.h"

namespace ovelle {

// These words are part of the keys in the remembered file, so changing one makes the allows saved
// under it stop matching.
QString permission_name(QWebEnginePage::Feature feature) {
    switch (feature) {
        case QWebEnginePage::MediaAudioCapture:
            return QStringLiteral("microphone");
        case QWebEnginePage::MediaVideoCapture:
            return QStringLiteral("camera");
        case QWebEnginePage::MediaAudioVideoCapture:
            return QStringLiteral("camera+microphone");
        case QWebEnginePage::DesktopVideoCapture:
            return QStringLiteral("screen");
        case QWebEnginePage::DesktopAudioVideoCapture:
            return QStringLiteral("screen+audio");
        case QWebEnginePage::Notifications:
            return QStringLiteral("notifications");
        default:
            return {};
    }
}

// A free function has no tr(), so the context is spelled out to keep these texts with the broker's
// own. A feature named above needs a text here too, or its dialog would open empty.
QString permission_question(QWebEnginePage::Feature feature) {
    switch (feature) {
        case QWebEnginePage::MediaAudioCapture:
            return QCoreApplication::translate("ovelle::PermissionBroker",
                                               "Open WebUI wants to use your microphone.");
        case QWebEnginePage::MediaVideoCapture:
            return QCoreApplication::translate("ovelle::PermissionBroker",
                                               "Open WebUI wants to use your camera.");
        case QWebEnginePage::MediaAudioVideoCapture:
            return QCoreApplication::translate(
                "ovelle::PermissionBroker", "Open WebUI wants to use your camera and microphone.");
        case QWebEnginePage::DesktopVideoCapture:
            return QCoreApplication::translate("ovelle::PermissionBroker",
                                               "Open WebUI wants to capture your screen.");
        case QWebEnginePage::DesktopAudioVideoCapture:
            return QCoreApplication::translate(
                "ovelle::PermissionBroker",
                "Open WebUI wants to capture your screen and its sound.");
        case QWebEnginePage::Notifications:
            return QCoreApplication::translate("ovelle::PermissionBroker",
                                               "Open WebUI wants to show notifications.");
        default:
            return {};
    }
}

QSet<QString> load_remembered_permissions(const QString& path) {
    QSet<QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    // The file ends with a line end, so "a\nb\n" splits into "a", "b" and an empty piece, which is
    // skipped below. Trimming also drops a carriage return.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString entry = QString::fromUtf8(line).trimmed();
        if (!entry.isEmpty()) entries.insert(entry);
    }
    return entries;
}

std::optional<QString> save_remembered_permissions(const QString& path,
                                                   const QSet<QString>& entries) {
    QStringList lines(entries.begin(), entries.end());
    // A set has no fixed order; sorting makes the same allows give the same bytes.
    lines.sort();
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + '\n';
    if (const auto problem = replace_file(path, bytes))
        return QStringLiteral("Cannot write %1: %2").arg(path, *problem);
    return std::nullopt;
}

// The window is held as a plain pointer and the address as a reference, so both must outlive the
// broker's use of them.
PermissionBroker::PermissionBroker(QWebEngineProfile* profile, QWidget* window,
                                   const QString& remembered_file, const ServerAddress& address)
    : QObject(profile), window_(window), address_(address), remembered_file_(remembered_file) {
    // of() finds the broker by this name among the profile's direct children.
    setObjectName(QStringLiteral("PermissionBroker"));
    // Only allows are in the file, so each entry loads as true. An entry that matches no key is
    // never looked up, but goes back into the file at the next save.
    if (!remembered_file_.isEmpty())
        for (const QString& entry : load_remembered_permissions(remembered_file_))
            answers_.insert(entry, true);
    window_->installEventFilter(this);
}

PermissionBroker::~PermissionBroker() {
    // The profile's pages are gone already; a dialog asking for one of them has nothing left
    // to answer.
    delete dialog_;
}

PermissionBroker* PermissionBroker::of(QWebEngineProfile* profile) {
    return profile ? profile->findChild<PermissionBroker*>(QStringLiteral("PermissionBroker"),
                                                           Qt::FindDirectChildrenOnly)
                   : nullptr;
}

// An origin with port 8080 and a trailing slash becomes its scheme, host and port without the
// slash, then a space and a word such as "microphone". Each feature has its own key: an allow for
// "camera+microphone" does not answer a request for "camera".
QString PermissionBroker::_key(const QUrl& origin, QWebEnginePage::Feature feature) {
    return origin.adjusted(QUrl::RemovePath | QUrl::StripTrailingSlash)
               .toString(QUrl::FullyEncoded) +
           QLatin1Char(' ') + permission_name(feature);
}

void PermissionBroker::request(QWebEnginePage* page, const QUrl& origin,
                               QWebEnginePage::Feature feature) {
    // Denied without a dialog and without a stored answer. The empty name stands for every feature
    // that the user is not asked about.
    if (!address_.is_web_ui(origin) || permission_name(feature).isEmpty()) {
        page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    // A stored false is a refusal from this run, and is repeated without asking again.
    const auto known = answers_.constFind(_key(origin, feature));
    if (known != answers_.constEnd()) {
        page->setFeaturePermission(origin, feature,
                                   *known ? QWebEnginePage::PermissionGrantedByUser
                                          : QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    // Queued even when the same question already waits, since one answer serves both.
    pending_.push_back({page, origin, feature});
    _ask_next();
}

void PermissionBroker::withdraw(QWebEnginePage* page, const QUrl& origin,
                                QWebEnginePage::Feature feature) {
    const bool asking = !pending_.empty() && pending_.front().page == page &&
                        pending_.front().origin == origin && pending_.front().feature == feature;
    if (asking) return;  // the open dialog's answer still holds for the session
    // Only this page's requests go; another page waiting for the same thing keeps its place.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) {
                                      return p.page == page && p.origin == origin &&
                                             p.feature == feature;
                                  }),
                   pending_.end());
}

// The filter only watches and lets the event pass. It runs before the window handles the event, so
// the question is left to the event loop.
bool PermissionBroker::eventFilter(QObject* watched, QEvent* event) {
    // Requests made while the window was hidden in the tray are asked once it is back.
    if (watched == window_ && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &PermissionBroker::_ask_next);
    return QObject::eventFilter(watched, event);
}

void PermissionBroker::_ask_next() {
    while (!pending_.empty() && !pending_.front().page) pending_.pop_front();
    // Returning here loses nothing: the requests stay queued, and the next answer or the window's
    // next Show calls this again.
    if (dialog_ || pending_.empty() || !window_->isVisible()) return;
    const Pending& next = pending_.front();
    auto* box = new QMessageBox(QMessageBox::Question, tr("Permission Request"),
                                permission_question(next.feature), QMessageBox::NoButton, window_);
    QPushButton* allow = box->addButton(tr("Allow"), QMessageBox::AcceptRole);
    QPushButton* deny = box->addButton(tr("Deny"), QMessageBox::RejectRole);
    // Enter, Escape and closing the dialog all count as Deny, and that refusal then holds for the
    // run.
    box->setDefaultButton(deny);
    box->setEscapeButton(deny);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The clicked button is compared because the result code of a box with custom buttons does not
    // tell which one it was.
    connect(box, &QMessageBox::finished, this,
            [this, box, allow] { _answered(box->clickedButton() == allow); });
    dialog_ = box;
    // open() returns at once, so the page's request is not held up while the user decides.
    box->open();
}

void PermissionBroker::_answered(bool allowed) {
    // The box is deleted only later, so without this _ask_next() could still take it for an open
    // dialog.
    dialog_ = nullptr;
    if (pending_.empty()) return;
    // A copy, because the loop below erases the entry it came from.
    const Pending asked = pending_.front();
    const QString key = _key(asked.origin, asked.feature);
    answers_.insert(key, allowed);
    if (allowed && !remembered_file_.isEmpty()) {
        QSet<QString> remembered;
        // The file is replaced as a whole, so the set holds every allow, those loaded at the start
        // included.
        for (auto it = answers_.cbegin(); it != answers_.cend(); ++it)
            if (it.value()) remembered.insert(it.key());
        // A failed write only means the next run asks again; this run keeps the answer.
        (void)save_remembered_permissions(remembered_file_, remembered);
    }
    // Every waiting request for the same thing gets the same answer.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (_key(it->origin, it->feature) != key) {
            ++it;
            continue;
        }
        // A page that has gone needs no answer; its entry is only dropped.
        if (it->page)
            it->page->setFeaturePermission(it->origin, it->feature,
                                           allowed ? QWebEnginePage::PermissionGrantedByUser
                                                   : QWebEnginePage::PermissionDeniedByUser);
        it = pending_.erase(it);
    }
    // From the event loop, once this dialog's finished() handler has returned.
    QTimer::singleShot(0, this, &PermissionBroker::_ask_next);
}

}  // namespace ovelle
