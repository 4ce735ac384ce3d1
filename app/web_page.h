// The page every web view of the window shows: the page-level policy lives here.
#pragma once

#include <QWebEnginePage>

namespace ovelle {

class WebPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
};

}  // namespace ovelle
