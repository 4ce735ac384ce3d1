// Switching between the saved servers: the nav bar's "Servers" menu button and the tray menu's
// entries, both only while two or more servers are saved. They list the servers by name with
// the one in use ticked; a choice goes out as `chosen`.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPushButton>

class QHBoxLayout;
class QWidget;

namespace ovelle {

class ServerList;

class ServerSwitcher : public QObject {
    Q_OBJECT

public:
    // The button goes into `nav_layout` just before `before` (Reload), in `nav_bar`.
    ServerSwitcher(const ServerList& servers, QWidget* nav_bar, QHBoxLayout* nav_layout,
                   QWidget* before, QObject* parent);

    // The tray menu gets its entries before `before` (its separator), now and at each change.
    void set_tray_menu(QMenu* menu, QAction* before);

    // The nav bar's button while two or more servers are saved, else null.
    QPushButton* button() const { return button_; }
    // The tray menu's "Servers" submenu while it is there, else null.
    QMenu* tray_servers_menu() const { return tray_submenu_; }

signals:
    void chosen(int profile);

private:
    void _update();
    // Fills `menu` with the servers, the one in use ticked.
    void _fill(QMenu* menu);

    const ServerList& servers_;
    QWidget* nav_bar_;
    QHBoxLayout* nav_layout_;
    QWidget* before_;
    QPointer<QPushButton> button_;
    QPointer<QMenu> tray_menu_;
    QPointer<QAction> tray_before_;
    QPointer<QMenu> tray_submenu_;
};

}  // namespace ovelle
