/*
 * Supplies the colours of pages as CSS custom properties. page_colour_rules writes them from a
 * given set, or without one lets the browser's colour scheme choose between two built-in sets.
 * PageTheme gets that set from its current source and keeps it until the source or the theme
 * changes.
 */
#include "app/web/page_theme.h"

namespace ovelle {

QString page_colour_rules(const std::optional<PageColours>& colours) {
    if (!colours)
        return QStringLiteral(
            ":root { --bg: #f5f6f8; --fg: #1b1f2a; --muted: #5d6577; --accent: #3d5ce0; "
            "--on-accent: #ffffff; }\n"
            "@media (prefers-color-scheme: dark) {\n"
            "  :root { --bg: #12151b; --fg: #e6e8ee; --muted: #9aa1b2; --accent: #6f8cff; "
            "--on-accent: #0b0e14; }\n}\n");
    // The engine's own parts (scroll bars, the focus of a link) follow the page's lightness.
    const bool dark = colours->background.lightnessF() < 0.5;
    // Lightness runs from 0 to 1: a background of #12151b has about 0.09 and gives dark.
    return QStringLiteral(
               ":root { color-scheme: %1; --bg: %2; --fg: %3; --muted: %4; --accent: %5; "
               "--on-accent: %6; }\n")
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), colours->background.name(),
             colours->text.name(), colours->muted.name(), colours->accent.name(),
             colours->on_accent.name());
}

PageTheme& PageTheme::instance() {
    static PageTheme theme;
    return theme;
}

void PageTheme::set_source(const void* owner, Source source) {
    owner_ = owner;
    source_ = std::move(source);
    theme_changed();
}

void PageTheme::drop_source(const void* owner) {
    if (owner != owner_) return;  // a later window's source stays
    owner_ = nullptr;
    source_ = {};
    theme_changed();
}

void PageTheme::theme_changed() {
    // Emptied before the signal, so that a listener calling colours() gets the new ones.
    known_.reset();
    emit changed();
}

std::optional<PageColours> PageTheme::colours() {
    // An answer of no colours is remembered too, so the source is asked once per change.
    if (!known_) known_ = source_ ? source_() : std::nullopt;
    return *known_;
}

}  // namespace ovelle
