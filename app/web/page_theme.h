// The colours of the theme in force, for Ovelle's own pages (the waiting page): the window's
// theme is a style sheet for widgets, and a page is drawn by the engine, so the colours are
// handed over here. The window says where they come from; the web layer asks when it draws.
#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

namespace ovelle {

struct PageColours {
    QColor background, text, muted, accent, on_accent;
    bool operator==(const PageColours& other) const {
        return background == other.background && text == other.text && muted == other.muted &&
               accent == other.accent && on_accent == other.on_accent;
    }
};

// The CSS custom properties (--bg, --fg, --muted, --accent, --on-accent) and color-scheme for
// `colours`; without them, the system's light or dark colours.
QString page_colour_rules(const std::optional<PageColours>& colours);

class PageTheme : public QObject {
    Q_OBJECT

public:
    using Source = std::function<std::optional<PageColours>()>;

    static PageTheme& instance();

    // Asked at the first draw after each theme_changed(); none gives the system's colours.
    // `owner` names who set it, so that only it takes it away again.
    void set_source(const void* owner, Source source);
    void drop_source(const void* owner);
    // The theme in force changed: pages that show draw again.
    void theme_changed();
    std::optional<PageColours> colours();

signals:
    void changed();

private:
    const void* owner_ = nullptr;
    Source source_;
    std::optional<std::optional<PageColours>> known_;
};

}  // namespace ovelle
