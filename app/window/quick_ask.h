// The small "Ask Open WebUI" window: one field, Enter sends the question, Escape hides it.
// A tool window of its own, so that it comes up without the main window.
#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;

namespace ovelle {

class QuickAskWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuickAskWindow(QWidget* parent = nullptr);

    // Shows it centred on the screen with the pointer, in front, with the keys in the field;
    // a given `start` replaces what the field held, with the cursor after it.
    void present(const std::optional<QString>& start = std::nullopt);

    QLineEdit* field = nullptr;

signals:
    void asked(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ovelle
