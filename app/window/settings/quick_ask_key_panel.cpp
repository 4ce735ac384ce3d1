#include "app/window/settings/quick_ask_key_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ovelle {
namespace {

// Qt's editor records Tab as a key, which would trap the keyboard on the settings page. A
// plain Tab or Shift+Tab moves on instead: a key from anywhere needs Ctrl, Alt or Meta anyway.
class KeyChooser : public QKeySequenceEdit {
public:
    using QKeySequenceEdit::QKeySequenceEdit;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            // Shift is not in the set: Shift+Tab, which arrives as Key_Backtab, moves the focus
            // back. Ctrl+Tab does not match and goes to the editor as a key to record.
            // QWidget::event() is called directly to step past the editor's own handling and reach
            // the plain focus movement.
            if (tab &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return QWidget::event(event);
        }
        return QKeySequenceEdit::event(event);
    }
};

}  // namespace

QuickAskKeyPanel::QuickAskKeyPanel(QWidget* parent)
    : SettingsPanel(tr("Ask From Anywhere"),
                    tr("A key that opens the Ask Open WebUI window from any program on "
                       "this desktop, on the screen with the pointer."),
                    parent) {
    enabled_switch = new QCheckBox(tr("Open Ask Open WebUI with a key"), this);
    enabled_switch->setObjectName("QuickAskKeySwitch");
    connect(enabled_switch, &QCheckBox::toggled, this, &QuickAskKeyPanel::enabled_toggled);
    key_edit = new KeyChooser(this);
    key_edit->setObjectName("QuickAskKeyEdit");
    key_edit->setAccessibleName(tr("Key for Ask Open WebUI"));
    // The focus lands on the editor's own line edit, which is what a screen reader announces.
    if (auto* typed = key_edit->findChild<QLineEdit*>()) {
        typed->setAccessibleName(key_edit->accessibleName());
        typed->setAccessibleDescription(tr("Press shortcut"));
    }
    connect(key_edit, &QKeySequenceEdit::editingFinished, this, &QuickAskKeyPanel::_key_edited);
    auto* row = new QHBoxLayout();
    row->addWidget(enabled_switch);
    row->addStretch();
    row->addWidget(key_edit);
    column()->addLayout(row);

    status = settings_label(QString(), "SessionStatus", this, wrapped);
    column()->addWidget(status);

    selection_switch =
        new QCheckBox(tr("Start the question with the text selected in the last minute"), this);
    selection_switch->setObjectName("QuickAskSelectionSwitch");
    connect(selection_switch, &QCheckBox::toggled, this, &QuickAskKeyPanel::selection_toggled);
    column()->addWidget(selection_switch);
}

void QuickAskKeyPanel::show_selection_setting(bool on) {
    const QSignalBlocker quiet(selection_switch);
    selection_switch->setChecked(on);
}

void QuickAskKeyPanel::show_setting(bool on, const QKeySequence& key) {
    const QSignalBlocker quiet_switch(enabled_switch);
    const QSignalBlocker quiet_edit(key_edit);
    enabled_switch->setChecked(on);
    // What _key_edited() compares with, and what it puts back when the chooser was cleared.
    shown_ = key;
    key_edit->setKeySequence(key);
}

void QuickAskKeyPanel::show_state(const QString& text) {
    status->setText(text);
}

void QuickAskKeyPanel::_key_edited() {
    const QKeySequence typed = key_edit->keySequence();
    if (typed.isEmpty()) {
        // Cleared: the key stays what it was.
        const QSignalBlocker quiet(key_edit);
        key_edit->setKeySequence(shown_);
        return;
    }
    // The editor takes up to four combinations; the desktop holds only one.
    const QKeySequence first(typed[0]);
    // With "Ctrl+K, Ctrl+L" typed, the chooser is set back to "Ctrl+K", so that it shows exactly
    // what is reported.
    if (first != typed) {
        const QSignalBlocker quiet(key_edit);
        key_edit->setKeySequence(first);
    }
    // shown_ is not updated here. It follows when the owner calls show_setting(), so until then it
    // remains the last key the panel was told of.
    if (first != shown_) emit key_chosen(first);
}

}  // namespace ovelle
