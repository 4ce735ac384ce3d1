/*
 * Builds the settings page, a header that stays in place above a scrolling column of panels, and
 * passes the user's actions on to its owner. The owner supplies the state through the show and set
 * methods, which change the widgets without carrying out the actions themselves. Two panels are
 * made elsewhere and put in later, which means mending the Tab order as well as the layout. An
 * update check runs from show_update_checking() to show_update_result(), with `update_focus_`
 * carrying the keyboard focus across the time its buttons are off.
 */
#include "app/window/settings/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "app/storage/paths.h"
#include "app/window/keyboard_reach.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "app/window/settings/server_list_panel.h"
#include "app/window/settings/server_panel.h"
#include "app/window/settings/spell_check_panel.h"

namespace ovelle {
namespace {

// A row whose buttons are pushed to the right edge.
QHBoxLayout* right_aligned_row(std::initializer_list<QWidget*> widgets) {
    // The stretch comes first and takes the spare width; the widgets follow in the order given.
    // The row has no parent until the caller adds it to a panel's layout.
    auto* row = new QHBoxLayout();
    row->addStretch();
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// The panels are created in the order they appear, which the default Tab order follows, and are
// added to the column together near the end. Labels that depend on state, such as the session's,
// start empty and wait for their show method.
SettingsPage::SettingsPage(QImage project_picture, ServerAddress& address,
                           LocalServerSetup& local_server, QWidget* parent)
    : QWidget(parent) {
    QWidget* page = this;
    setObjectName("SettingsPage");
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(24, 24, 24, 24);
    page_layout->setSpacing(18);

    auto* header = new QHBoxLayout();
    header->addWidget(settings_label(tr("Settings"), "SettingsTitle", page));
    header->addStretch();
    back_button = keyboard_button(tr("Back"), "BackButton", page);
    back_button->setToolTip(tr("Back to Open WebUI (Esc)"));
    header->addWidget(back_button);
    page_layout->addLayout(header);

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("SettingsScrollArea");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, a panel wider than the view would have its right edge out of reach,
    // which is why long texts on the page are made to wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);  // a Tab stop that nobody could see or hear
    keep_focus_in_view(scroll);
    // Created without a parent; the scroll area takes ownership in setWidget() below.
    auto* content = new QWidget();
    content->setObjectName("SettingsContent");
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(18);

    server_panel = new ServerPanel(address, local_server, content);
    auto* theme_panel = new SettingsPanel(tr("Theme"),
                                          tr("Themes are detected automatically from assets/css, "
                                             "including nested child-theme folders."),
                                          content);
    // `l` is reused: it is set to the column of each following panel in turn, so a widget added to
    // it lands in the panel whose column() was fetched last.
    QVBoxLayout* l = theme_panel->column();
    theme_combo = new QComboBox(theme_panel);
    theme_combo->setObjectName("ThemeCombo");
    // On Linux a screen reader names a combo box by its entry and says its label from the
    // buddy relation; elsewhere the accessible name counts.
    theme_panel->title()->setBuddy(theme_combo);
    theme_combo->setAccessibleName(tr("Theme"));
    // The combo box is the model's parent, so they go together. set_themes() casts the model back
    // to ThemeListModel, so no other type may be set here.
    theme_combo->setModel(new ThemeListModel(theme_combo));
    // The selector fills its row anyway; measuring every entry for a size hint would make
    // opening the page slow with thousands of themes.
    theme_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under the policy above, the width hint comes from these 24 characters and not from the
    // entries, so a long theme name does not widen the page.
    theme_combo->setMinimumContentsLength(24);
    // The list's rows take the theme's item rules (the selected and hovered row); the menu-like
    // delegate of the default would draw them unmarked. A plain list below the box, sized to
    // its entries up to this many.
    theme_combo->setItemDelegate(new QStyledItemDelegate(theme_combo));
    theme_combo->setMaxVisibleItems(12);
    // The index is dropped; a receiver asks chosen_theme() for the selected entry.
    connect(theme_combo, &QComboBox::currentIndexChanged, this,
            [this](int) { emit theme_chosen(); });
    l->addWidget(theme_combo);
    theme_note = settings_label(QString(), "SettingsHelp", theme_panel, wrapped);
    theme_note->hide();
    l->addWidget(theme_note);
    // Without a folder for the user's own themes there is nothing to point to, and the hint is
    // left out.
    if (!paths().USER_CSS_DIR.isEmpty()) {
        // A folder's name is no markup.
        l->addWidget(settings_label(
            tr("Themes of your own go in %1 and are listed after these.").arg(paths().USER_CSS_DIR),
            "SettingsHelp", theme_panel, wrapped | text_only));
    }

    auto* login_panel = new SettingsPanel(tr("Start At Login"),
                                          tr("Ovelle starts in the tray when you log in to this "
                                             "desktop, so that it is ready when you are."),
                                          content);
    l = login_panel->column();
    start_at_login = new QCheckBox(tr("Start Ovelle when I log in"), login_panel);
    start_at_login->setObjectName("StartAtLoginSwitch");
    // `toggled` also fires when code changes the box, so show_start_at_login() has to silence it.
    connect(start_at_login, &QCheckBox::toggled, this, &SettingsPage::start_at_login_toggled);
    l->addWidget(start_at_login);
    quick_ask_key_panel = new QuickAskKeyPanel(content);

    auto* session_panel = new SettingsPanel(tr("Browser Session"), QString(), content);
    l = session_panel->column();
    // The status, the button's text and the path below are set together by show_session_state(),
    // so that they cannot disagree.
    session_status = settings_label(QString(), "SessionStatus", session_panel);
    session_toggle = keyboard_button(QString(), "SessionToggleButton", session_panel);
    auto* status_row = new QHBoxLayout();
    status_row->addWidget(session_status);
    status_row->addStretch();
    status_row->addWidget(session_toggle);
    l->addLayout(status_row);
    l->addWidget(settings_label(tr("Enabled uses Ovelle's persistent browser profile so Open "
                                   "WebUI login cookies and site storage survive restarts. "
                                   "Disabled switches to a separate off-the-record browser "
                                   "profile that keeps no persistent session data."),
                                "SettingsHelp", session_panel, wrapped));
    session_path = settings_label(QString(), "SettingsPath", session_panel, wrapped | selectable);
    l->addWidget(session_path);
    l->addWidget(settings_label(tr("Clear Browser Data removes Ovelle's saved browser profile "
                                   "only. This includes browser cookies, login/session "
                                   "information, cache, local site storage, and other data "
                                   "stored under data/web_profile. This action cannot be "
                                   "undone."),
                                "SettingsHelp", session_panel, wrapped));
    clear_browser_data_button =
        keyboard_button(tr("Clear Data"), "ClearBrowserDataButton", session_panel);
    l->addLayout(right_aligned_row({clear_browser_data_button}));

    auto* reset_panel =
        new SettingsPanel(tr("Reset To Default"),
                          tr("Reset Ovelle to its default local state by clearing the "
                             "entire data directory. This removes saved application "
                             "settings, theme selection, browser profile data, cookies, "
                             "cache, site storage, and any other information stored "
                             "under data. Ovelle will recreate the required default "
                             "data after the reset. This action cannot be undone."),
                          content);
    l = reset_panel->column();
    reset_data_button = keyboard_button(tr("Reset To Default"), "ResetDataButton", reset_panel);
    l->addLayout(right_aligned_row({reset_data_button}));

    auto* update_panel =
        new SettingsPanel(tr("Software Update"),
                          tr("Check %1 for a newer published version of Ovelle. This "
                             "check only reads the update manifest and does not "
                             "download, install, or modify application files.")
                              .arg(ORGANIZATION_NAME),
                          content);
    l = update_panel->column();
    update_installed_version =
        settings_label(tr("Installed Version: %1").arg(APP_VERSION), "SessionStatus", update_panel);
    l->addWidget(update_installed_version);
    // The version, date and notes that fill these labels come from the update answer, so they are
    // shown as plain text and markup in them is not interpreted.
    update_latest_version =
        settings_label(tr("Latest Version: Not checked"), "SettingsPath", update_panel, text_only);
    l->addWidget(update_latest_version);
    update_release_date =
        settings_label(tr("Release Date: Not checked"), "SettingsPath", update_panel, text_only);
    l->addWidget(update_release_date);
    update_status = settings_label(tr("Status: Ready to check for updates."), "SessionStatus",
                                   update_panel, wrapped | text_only);
    l->addWidget(update_status);
    update_notes = settings_label(tr("Release Notes: Not checked"), "SettingsHelp", update_panel,
                                  wrapped | selectable | text_only);
    l->addWidget(update_notes);
    check_updates_button =
        keyboard_button(tr("Check For Updates"), "ResetDataButton", update_panel);
    install_update_button = keyboard_button(tr("Install Update"), "ResetDataButton", update_panel);
    // Stays off until show_update_result() is given an answer with the status update_available.
    install_update_button->setEnabled(false);
    l->addLayout(right_aligned_row({check_updates_button, install_update_button}));

    auto* project_card = new SettingsPanel(tr("Ovelle Website & Documentation"),
                                           tr("Visit the official Ovelle website for the User "
                                              "Guide, release information, downloads, model "
                                              "setup, and project documentation."),
                                           content, 14);
    l = project_card->column();
    auto* body = new QWidget(project_card);
    body->setObjectName("ProjectCardBody");
    auto* body_layout = new QHBoxLayout(body);
    body_layout->setContentsMargins(0, 4, 0, 0);
    body_layout->setSpacing(18);
    auto* media = new QFrame(body);
    media->setObjectName("ProjectCardMedia");
    // The frame and the label inside have the same fixed size, so the card keeps its shape when
    // there is no picture.
    media->setFixedSize(340, 220);
    auto* media_layout = new QVBoxLayout(media);
    media_layout->setContentsMargins(0, 0, 0, 0);
    media_layout->setSpacing(0);
    auto* image = new QLabel(media);
    image->setObjectName("ProjectCardImage");
    image->setFixedSize(340, 220);
    image->setAlignment(Qt::AlignCenter);
    // A null picture leaves the label empty. The pixmap is not scaled: one smaller than 340 by 220
    // is centred, a larger one is cut off. The image is moved from here and must not be used
    // further down.
    if (!project_picture.isNull()) image->setPixmap(QPixmap::fromImage(std::move(project_picture)));
    media_layout->addWidget(image);
    // Aligned to the top, so the picture does not drift to the middle when the wrapped text beside
    // it grows taller.
    body_layout->addWidget(media, 0, Qt::AlignTop);

    auto* text_column = new QWidget(body);
    text_column->setObjectName("ProjectCardBody");
    auto* text_layout = new QVBoxLayout(text_column);
    text_layout->setContentsMargins(0, 0, 0, 0);
    text_layout->setSpacing(8);
    text_layout->addWidget(settings_label(ORGANIZATION_NAME, "ProjectCardEyebrow", text_column));
    text_layout->addWidget(settings_label(
        tr("Ovelle %1 AI Assistant | %2").arg(QLatin1String(build_info::SERIES), ORGANIZATION_NAME),
        "ProjectCardTitle", text_column, wrapped));
    text_layout->addWidget(settings_label(tr("A dark, focused desktop AI environment designed "
                                             "for conversation, research, writing, analysis "
                                             "and everyday assisted workflows."),
                                          "ProjectCardDescription", text_column, wrapped));
    // Takes the spare height, which keeps the button at the bottom of the text column.
    text_layout->addStretch();
    project_button = keyboard_button(tr("Open Project  →"), "ProjectCardButton", text_column);
    text_layout->addLayout(right_aligned_row({project_button}));
    body_layout->addWidget(text_column, 1);
    l->addWidget(body);

    // This list sets the order on the page. The casts give its entries one type, without which the
    // braced list would not compile.
    for (SettingsPanel* p : {static_cast<SettingsPanel*>(server_panel), theme_panel, login_panel,
                             static_cast<SettingsPanel*>(quick_ask_key_panel), session_panel,
                             reset_panel, update_panel, project_card})
        content_layout->addWidget(p);
    // In a tall window the spare height goes here and the panels are not stretched. A panel added
    // later must be inserted before it, not appended.
    content_layout->addStretch();
    panels_ = content_layout;
    // Set only now, when the content has its layout and panels; a layout added to the content
    // after this call would not be shown by itself.
    scroll->setWidget(content);
    page_layout->addWidget(scroll, 1);

    // Pairs each plain button with the member its press leads to, so a new one needs a single
    // entry here. The members take no argument, and the `checked` value of `clicked` is dropped.
    const std::pair<QPushButton*, void (SettingsPage::*)()> presses[] = {
        {back_button, &SettingsPage::back_clicked},
        {session_toggle, &SettingsPage::session_toggle_clicked},
        {clear_browser_data_button, &SettingsPage::clear_clicked},
        {reset_data_button, &SettingsPage::reset_clicked},
        {check_updates_button, &SettingsPage::check_clicked},
        {install_update_button, &SettingsPage::install_clicked},
        {project_button, &SettingsPage::project_clicked},
    };
    for (const auto& [button, pressed] : presses)
        connect(button, &QPushButton::clicked, this, pressed);
}

// Meant for a single call with a panel made elsewhere; from then on it belongs to the server
// panel. It needs `server_panel` complete, as both the layout position and the Tab order refer to
// widgets in it.
void SettingsPage::add_server_list_panel(ServerListPanel* panel) {
    server_list_panel = panel;
    // Given its parent before the Tab order is touched, because setTabOrder() works only between
    // widgets of the same window.
    panel->setParent(server_panel);
    // Below the panel's title and help, above the address of the server in use.
    static_cast<QVBoxLayout*>(server_panel->layout())->insertWidget(2, panel);
    // A panel made later would come late in the Tab order although it stands above the address
    // field. The loop therefore starts at the widget before that field and puts each control after
    // the previous one: list, Use, Rename, Remove, name, address, Add, then the field itself.
    QWidget* before = server_panel->address_field->previousInFocusChain();
    for (QWidget* next : std::initializer_list<QWidget*>{
             panel->list, panel->use_button, panel->rename_button, panel->remove_button,
             panel->name_field, panel->address_field, panel->add_button,
             server_panel->address_field}) {
        QWidget::setTabOrder(before, next);
        before = next;
    }
}

// Places the panel right after the quick-ask panel, wherever that stands. With the server, theme
// and login panels at 0 to 2 and quick ask at 3, it goes in at 4 and the session panel moves to 5.
void SettingsPage::add_spell_check_panel(SpellCheckPanel* panel) {
    spell_check_panel = panel;
    panel->setParent(panels_->parentWidget());
    panels_->insertWidget(panels_->indexOf(quick_ask_key_panel) + 1, panel);
    // Each call starts from the widget the last one placed, so their order matters. The chain ends
    // at the session button, which joins it to the rest of the page.
    QWidget::setTabOrder(quick_ask_key_panel->key_edit, quick_ask_key_panel->selection_switch);
    QWidget::setTabOrder(quick_ask_key_panel->selection_switch, panel->spell_check_switch);
    QWidget::setTabOrder(panel->spell_check_switch, panel->languages);
    QWidget::setTabOrder(panel->languages, session_toggle);
}

// Shows the state without acting on it: with signals on, setChecked() would report the change as
// if the user had made it.
void SettingsPage::show_start_at_login(bool on) {
    const QSignalBlocker quiet(start_at_login);
    start_at_login->setChecked(on);
}

// Signals are held back so that filling the list and restoring the selection do not count as
// choosing a theme. Only the combo box is silenced, not its model, so the box still learns of the
// new entries.
void SettingsPage::set_themes(std::vector<ThemeListModel::Entry> entries, int current) {
    theme_combo->blockSignals(true);
    // Replaces every entry at once: the clear and the appends of the old list in one step.
    static_cast<ThemeListModel*>(theme_combo->model())->set_entries(std::move(entries));
    // Comes after the new entries, since the index refers to them. An index of -1 selects nothing,
    // and chosen_theme() then returns an empty string.
    theme_combo->setCurrentIndex(current);
    theme_combo->blockSignals(false);
}

QString SettingsPage::chosen_theme() const {
    if (theme_combo->currentIndex() < 0) return {};
    return theme_combo->currentData().toString();
}

// An empty text hides the note, so that it leaves no gap in the panel.
void SettingsPage::show_theme_note(const QString& text) {
    theme_note->setText(text);
    theme_note->setVisible(!text.isEmpty());
}

// The button names the step it would take, the opposite of the status: while storage is enabled it
// says "Disable". As that word alone says little to a screen reader, the accessible name adds what
// is disabled.
void SettingsPage::show_session_state(bool persistent) {
    if (persistent) {
        session_status->setText(tr("Persistent session storage: Enabled"));
        session_toggle->setText(tr("Disable"));
        session_toggle->setAccessibleName(tr("Disable persistent session storage"));
        session_toggle->setProperty("sessionState", QStringLiteral("enabled"));
        session_path->setText(tr("Profile: %1").arg(paths().WEB_PROFILE_DIR));
    } else {
        session_status->setText(tr("Persistent session storage: Disabled"));
        session_toggle->setText(tr("Enable"));
        session_toggle->setAccessibleName(tr("Enable persistent session storage"));
        session_toggle->setProperty("sessionState", QStringLiteral("disabled"));
        session_path->setText(tr("Profile: Off-the-record / memory only"));
    }
    // Makes the style sheet match its rules against the new sessionState; setting the property
    // does not do so by itself.
    session_toggle->style()->unpolish(session_toggle);
    session_toggle->style()->polish(session_toggle);
}

// Back is among them, so while they are off the page cannot be left by its button. The update
// buttons are not, since they follow the progress of the update check.
void SettingsPage::set_actions_enabled(bool enabled) {
    for (QPushButton* b :
         {session_toggle, clear_browser_data_button, reset_data_button, back_button})
        b->setEnabled(enabled);
}

// The order matters: disabling the button that has the focus makes Qt move the focus away, so
// hold() comes before the buttons go off and note_moved() right after. show_update_result()
// completes the pair with give_back().
void SettingsPage::show_update_checking() {
    update_focus_.hold(window());
    install_update_button->setEnabled(false);
    check_updates_button->setEnabled(false);
    update_focus_.note_moved();
    check_updates_button->setText(tr("Checking..."));
    update_latest_version->setText(tr("Latest Version: Checking..."));
    update_release_date->setText(tr("Release Date: Checking..."));
    update_status->setText(tr("Status: Contacting update server..."));
    update_notes->setText(tr("Release Notes: Checking..."));
}

void SettingsPage::show_update_result(const UpdateCheckResult& result) {
    // Turned on before either branch calls give_back(), because a disabled button cannot take the
    // focus.
    check_updates_button->setEnabled(true);
    check_updates_button->setText(tr("Check For Updates"));
    // get_if() gives null when the result is not a failure, and the code goes on to the answer
    // below. The failure branch fills every label too, so no "Checking..." is left behind.
    if (const auto* failed = std::get_if<UpdateCheckFailed>(&result)) {
        update_latest_version->setText(tr("Latest Version: Unavailable"));
        update_release_date->setText(tr("Release Date: Unavailable"));
        update_status->setText(tr("Status: Update check failed. %1").arg(failed->message));
        update_notes->setText(tr("Release Notes: Unavailable"));
        install_update_button->setEnabled(false);
        update_focus_.give_back();
        return;
    }
    // Relies on the result being either a failure or an answer: std::get throws for any other
    // alternative, so a new one needs its own branch above.
    const auto& answer = std::get<UpdateCheckAnswer>(result);
    const QString version = QString::fromStdString(answer.info.version());
    const QString date = QString::fromStdString(answer.info.release_date());
    const QString notes = QString::fromStdString(answer.info.notes());
    update_latest_version->setText(tr("Latest Version: %1").arg(version));
    update_release_date->setText(
        tr("Release Date: %1").arg(date.isEmpty() ? tr("Not provided") : date));
    QString text;
    // There is no default case: a status without a case of its own would leave `text` empty, and
    // the status line with it.
    switch (answer.status) {
        case updater::UpdateStatus::update_available:
            // Both versions go into one arg() call, so a "%2" within the published version is not
            // taken for the second place.
            text = tr("Status: Update available. Ovelle %1 is newer than the installed %2.")
                       .arg(version, APP_VERSION);
            break;
        case updater::UpdateStatus::development_version:
            text =
                tr("Status: This installed version is newer than the currently "
                   "published release.");
            break;
        case updater::UpdateStatus::up_to_date:
            text = tr("Status: Ovelle is up to date.");
            break;
    }
    // Only a newer published version can be installed; when the installed one is equal or newer,
    // the button stays off. It is set before give_back(), so that it can take the focus again.
    install_update_button->setEnabled(answer.status == updater::UpdateStatus::update_available);
    update_focus_.give_back();
    update_status->setText(text);
    // Missing notes are replaced by a sentence, as the date is above, so that the label does not
    // end at its colon.
    update_notes->setText(
        tr("Release Notes: %1").arg(notes.isEmpty() ? tr("No release notes provided.") : notes));
}

}  // namespace ovelle
