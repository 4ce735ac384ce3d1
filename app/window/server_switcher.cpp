/*
 * Mirrors the saved servers in a nav bar menu and a tray submenu. Each change of the list runs
 * _update(), which makes or deletes the two menus by the number of servers and has _fill() rebuild
 * their entries. A pick switches nothing here: it goes out as `chosen` with the server's profile
 * number.
 */
#include "app/window/server_switcher.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "app/storage/server_list.h"
#include "app/window/keyboard_reach.h"

namespace ovelle {

ServerSwitcher::ServerSwitcher(const ServerList& servers, QWidget* nav_bar, QHBoxLayout* nav_layout,
                               QWidget* before, QObject* parent)
    : QObject(parent),
      servers_(servers),
      nav_bar_(nav_bar),
      nav_layout_(nav_layout),
      before_(before) {
    connect(&servers_, &ServerList::changed, this, &ServerSwitcher::_update);
    _update();
}

// The tray menu may come after the constructor's _update(), so the update runs again to give it
// its submenu.
void ServerSwitcher::set_tray_menu(QMenu* menu, QAction* before) {
    tray_menu_ = menu;
    tray_before_ = before;
    _update();
}

void ServerSwitcher::_fill(QMenu* menu) {
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const int in_use = servers_.in_use().profile;
    for (const SavedServer& server : servers_.servers()) {
        // A name is the user's text: '&' stays a character, not a mnemonic.
        QString text = server.name;
        // "R&D" becomes "R&&D", which the menu draws as "R&D".
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(server.profile == in_use);
        action->setToolTip(server.address.toString());
        action->setData(server.profile);
        group->addAction(action);
        // Copied for the lambda, which runs long after the loop's `server` reference has ended.
        const int profile = server.profile;
        connect(action, &QAction::triggered, this, [this, profile] {
            // Compared with the server in use at the time of the click, not when the menu was
            // filled; picking that one again emits nothing.
            if (profile != servers_.in_use().profile) emit chosen(profile);
        });
    }
}

void ServerSwitcher::_update() {
    const bool several = servers_.servers().size() > 1;
    if (!several) {
        // One server: the nav bar and the tray menu are as they always were.
        delete button_;
        // Both members are QPointers: they turn null on deletion, so a repeated delete is harmless
        // and a second server later has the widgets made anew. The nav bar menu goes with the
        // button, its parent.
        delete tray_submenu_;
        return;
    }
    if (!button_) {
        button_ = keyboard_button(tr("Servers"), "ServersButton", nav_bar_);
        button_->setFocusPolicy(Qt::TabFocus);  // a click leaves the keys with the page
        auto* menu = new QMenu(button_);
        menu->setObjectName("ServersMenu");
        button_->setMenu(menu);
        nav_layout_->insertWidget(nav_layout_->indexOf(before_), button_);
    }
    _fill(button_->menu());
    // Null until set_tray_menu(), and again once the tray menu is destroyed.
    if (tray_menu_ && !tray_submenu_) {
        tray_submenu_ = new QMenu(tr("Servers"), tray_menu_);
        tray_submenu_->setObjectName("TrayServersMenu");
        tray_menu_->insertMenu(tray_before_, tray_submenu_);
    }
    if (tray_submenu_) _fill(tray_submenu_);
}

}  // namespace ovelle
