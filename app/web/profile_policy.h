// What every web profile of the window gets: downloads, notifications, permissions and the
// content settings that the web UI relies on.
#pragma once

class QWebEngineProfile;
class QWidget;

namespace ovelle {

class ServerAddress;
class TrayNotices;

// Called for each profile the window makes, those of Clear and Reset included: handlers on
// a profile are lost with it.
void configure_web_profile(QWebEngineProfile* profile, QWidget* window, TrayNotices* notices,
                           const ServerAddress& address);

}  // namespace ovelle
