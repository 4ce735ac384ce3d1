// The window's side of the server address: the Server panel's Apply and Use Default, and the
// waiting page's "Use This Address".
#include <QLineEdit>
#include <QWebEngineView>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/web/web_ui.h"
#include "app/window/ovelle_window.h"
#include "app/window/server_panel.h"
#include "app/window/settings_page.h"

namespace ovelle {

void OvelleWindow::_wire_server_panel() {
    connect(settings_page->server_panel, &ServerPanel::apply_clicked, this,
            &OvelleWindow::apply_server_address);
    connect(settings_page->server_panel, &ServerPanel::use_default_clicked, this,
            &OvelleWindow::use_default_server_address);
    _show_server_address();
}

void OvelleWindow::_show_server_address() {
    if (settings_page) settings_page->server_panel->show_address(web_ui_url());
}

void OvelleWindow::apply_server_address() {
    _ensure_settings_page();
    ServerPanel* panel = settings_page->server_panel;
    const QString typed = panel->address_field->text();
    if (const auto problem = server_address_problem(typed)) {
        panel->show_message(*problem);
        return;
    }
    const QUrl address = parse_server_address(typed);
    if (_use_server_address(address))
        panel->show_message(
            QStringLiteral("Ovelle now shows Open WebUI at %1.").arg(address.toString()));
}

void OvelleWindow::use_default_server_address() {
    _ensure_settings_page();
    if (_use_server_address(QUrl(WEBUI_URL))) {
        settings_page->server_panel->address_field->clear();
        settings_page->server_panel->show_message(
            QStringLiteral("Ovelle now shows Open WebUI at its default address."));
    }
}

bool OvelleWindow::_use_server_address(const QUrl& address) {
    const SettingsMapping before = settings;
    set_server_address(settings, address);
    if (settings != before && !_save_settings_or_warn()) {
        settings = before;  // memory and disk agree, and nothing switched
        return false;
    }
    set_web_ui_url(address);
    // The view shown goes there now; the other one the next time it is shown.
    if (QWebEngineView* view = active_browser()) view->setUrl(address);
    _show_server_address();
    return true;
}

}  // namespace ovelle
