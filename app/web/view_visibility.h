// Whether a widget can be seen: shown with all its ancestors, and not minimised or unmapped
// by the window manager. Hidden to the tray, on a stack page not in front: not seen.
#pragma once

#include <QObject>

class QWidget;

namespace ovelle {

// Follows the show and hide events that Qt sends to a widget when it or an ancestor is shown
// or hidden, spontaneous ones (minimise, unmap) included. A child of the widget.
class ViewVisibility : public QObject {
    Q_OBJECT

public:
    explicit ViewVisibility(QWidget* widget);

    bool seen() const { return seen_; }

signals:
    void seen_changed(bool seen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen_;
};

}  // namespace ovelle
