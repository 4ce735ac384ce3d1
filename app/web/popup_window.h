// A popup that the web UI opens with window features (a sign-in window, a file picker): a
// small window of Ovelle's own, on the opener's profile, so that window.opener holds.
#pragma once

#include <QWidget>

class QCloseEvent;
class QShowEvent;
class QWebEngineProfile;
class QWebEngineView;

namespace ovelle {

class ServerAddress;
class WebPage;

class PopupWindow : public QWidget {
    Q_OBJECT

public:
    // A child of the opener's view: it goes with that view, before the view's profile.
    PopupWindow(QWebEngineProfile* profile, const ServerAddress& address, QWidget* opener_view);
    ~PopupWindow() override;

    WebPage* page() const { return page_; }
    QWebEngineView* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _centre_over_opener();

    QWebEngineView* view_;
    WebPage* page_;
    bool placed_ = false;
};

}  // namespace ovelle
