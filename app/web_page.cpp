/*
 * The page class adds only a constructor, which forwards to QWebEnginePage.
 */
#include "app/web_page.h"

namespace ovelle {

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

}  // namespace ovelle
