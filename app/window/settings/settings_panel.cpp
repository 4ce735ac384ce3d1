/*
 * Builds the panel frame and its labels; a subclass adds its own widgets through column(), below
 * the title and help placed here.
 */
#include "app/window/settings/settings_panel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovelle {

QLabel* settings_label(const QString& text, const char* object_name, QWidget* parent, int options) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    if (options & wrapped) label->setWordWrap(true);
    if (options & text_only) label->setTextFormat(Qt::PlainText);
    // Replaces the label's default flags, so links in a selectable label no longer answer the
    // mouse.
    if (options & selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

SettingsPanel::SettingsPanel(const QString& title, const QString& help, QWidget* parent,
                             int spacing)
    : QFrame(parent) {
    // One name for all panels, whatever the subclass, so one style sheet rule reaches them all.
    setObjectName("SettingsPanel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(spacing);
    title_ = settings_label(title, "SettingsSectionTitle", this);
    column_->addWidget(title_);
    if (!help.isEmpty()) column_->addWidget(settings_label(help, "SettingsHelp", this, wrapped));
}

}  // namespace ovelle
