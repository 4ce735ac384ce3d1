/*
 * Turns text selected elsewhere into the quoted start of a question. Each selection signal
 * restarts a timer; recent_quote() checks the switch and that timer before it reads the text and
 * passes it to quote_selection(). The switch itself lives in the settings store, whose change
 * signal is passed on as changed().
 */
#include "app/window/primary_selection.h"

#include <QClipboard>
#include <QLocale>

#include "app/storage/quick_ask_key_setting.h"
#include "app/storage/settings_store.h"

namespace ovelle {

QString quote_selection(const QString& text, int max_length) {
    QString line = text.simplified();  // the field holds one line
    if (line.isEmpty()) return {};
    if (line.size() > max_length) {
        const QString ellipsis = QStringLiteral("…");
        // Takes one character more than fits beside the ellipsis, so a word ending right at the
        // bound stays whole: with a bound of 10, a space at index 9 keeps nine characters, while
        // "hello brave world" becomes "hello…".
        QString cut = line.left(max_length - ellipsis.size() + 1);
        const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
        // One word longer than the bound is cut where the bound falls.
        cut = space > 0 ? cut.left(space) : cut.left(max_length - ellipsis.size());
        // Cutting between the halves of a surrogate pair would leave half a character.
        if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
        line = cut + ellipsis;
    }
    return QLocale().quoteString(line) + QLatin1Char(' ');
}

PrimarySelection::PrimarySelection(SettingsStore& store, QClipboard* clipboard, QObject* parent)
    : QObject(parent), store_(store), clipboard_(clipboard) {
    // Only the moment is noted: the text is asked for when the key is pressed.
    if (clipboard_ && clipboard_->supportsSelection())
        connect(clipboard_, &QClipboard::selectionChanged, this,
                [this] { since_selected_.start(); });
    connect(&store_, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String(QUICK_ASK_SELECTION_KEY)) emit changed();
    });
}

bool PrimarySelection::enabled() const {
    return quick_ask_selection_enabled(store_.mapping());
}

std::optional<QString> PrimarySelection::set_enabled(bool on) {
    return store_.change([on](SettingsMapping& m) { set_quick_ask_selection_enabled(m, on); });
}

QString PrimarySelection::recent_quote() const {
    // The validity test comes first because elapsed() means nothing on a timer never started.
    if (!enabled() || !clipboard_ || !since_selected_.isValid() ||
        since_selected_.elapsed() > std::chrono::milliseconds(RECENT).count())
        return {};
    return quote_selection(clipboard_->text(QClipboard::Selection), MAX_LENGTH);
}

}  // namespace ovelle
