#include "app/web/fresh_documents.h"

#include "app/storage/server_address.h"

namespace ovelle {

FreshDocuments::FreshDocuments(const ServerAddress& address, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), address_(address) {}

void FreshDocuments::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Back and forward keep the engine's own rule: the page as it was.
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeBackForward ||
        !address_.is_web_ui(info.requestUrl()))
        return;
    info.setHttpHeader("Cache-Control", "no-cache");
}

}  // namespace ovelle
