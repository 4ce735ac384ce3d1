// The key from anywhere on X11: a passive grab on the root window, on Qt's own connection, in
// each combination with NumLock and CapsLock. A key another client holds is left to it.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

#include "app/window/global_key.h"

struct xcb_connection_t;

namespace ovelle {

class X11GlobalKey : public GlobalKey, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    X11GlobalKey();
    ~X11GlobalKey() override;

    void bind(const QKeySequence& key) override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void _release();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    // What is grabbed: one key code, its modifier masks with and without the locks.
    std::uint8_t keycode_ = 0;
    std::uint16_t modifiers_ = 0;
    std::uint16_t ignored_ = 0;  // the lock masks a press may carry
    std::vector<std::uint16_t> grabbed_;
};

}  // namespace ovelle
