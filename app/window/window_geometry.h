// The main window's size, place and maximised or full-screen state: fitted to the screen at a
// first start, kept in a file of its own in the data folder, and brought back at the next.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace ovelle {

class WindowGeometry : public QObject {
    Q_OBJECT

public:
    static constexpr QSize FIRST_SIZE{1400, 900};
    static constexpr QSize MINIMUM_SIZE{900, 600};

    // Follows `window`, which is not shown yet.
    explicit WindowGeometry(QWidget* window);

    // Before the first show: the kept geometry, unless there is none or its place is on no
    // screen any more; then the first-start rule.
    void restore();
    // The window's geometry written over the kept one, in one step. Nothing before the window
    // was first shown: a start that stayed in the tray has no place of its own yet.
    [[nodiscard]] std::optional<QString> keep() const;
    // Reset: the kept geometry removed, the window placed as at a first start.
    void forget();

    // The first-start rule: FIRST_SIZE (at least `minimum`), never more than `available`
    // with the window manager's frame (`frame`, its width and height added to the window's)
    // included, centred on it.
    static QRect first_place(const QRect& available, const QSize& frame, const QSize& minimum);
    // The window's outer rectangle a saved geometry holds, or nothing for one Qt did not write.
    static std::optional<QRect> saved_frame(const QByteArray& saved);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place_first();
    void _fit_frame();

    QWidget* window_;
    bool shown_ = false;
    // While the first-start place is in force, the frame the window manager adds is fitted in
    // as soon as it is known.
    bool fitting_ = false;
    QSize fitted_frame_;
};

}  // namespace ovelle
