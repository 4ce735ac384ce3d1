/*
 * Picks light or dark for web pages from a window colour and passes it to the engine through its
 * flags variable. The first decision stays in g_in_force; later calls return before touching the
 * environment.
 */
#include "app/web/page_colour_scheme.h"

#include <QByteArray>
#include <QList>

#include <cmath>

namespace ovelle {
namespace {

constexpr const char* FLAGS_VARIABLE = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray FORCE_DARK = QByteArrayLiteral("--force-dark-mode");

std::optional<PageColourScheme> g_in_force;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

PageColourScheme colour_scheme_for(const QColor& window) {
    const QColor rgb = window.toRgb();
    // The weights add up to 1, so a grey's luminance is its linear channel: grey 117 gives about
    // 0.178, under the limit of 0.179, so dark; grey 119 gives 0.184, so light.
    const double luminance =
        0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    // (L + 0.05) / 0.05 == 1.05 / (L + 0.05) at L = sqrt(1.05 * 0.05) - 0.05.
    return luminance < std::sqrt(1.05 * 0.05) - 0.05 ? PageColourScheme::dark
                                                     : PageColourScheme::light;
}

void use_page_colour_scheme(PageColourScheme scheme) {
    if (g_in_force) return;
    QByteArray flags = qgetenv(FLAGS_VARIABLE);
    if (flags.split(' ').contains(FORCE_DARK)) {
        g_in_force = PageColourScheme::dark;
        return;
    }
    if (scheme == PageColourScheme::dark)
        qputenv(FLAGS_VARIABLE, flags.isEmpty() ? FORCE_DARK : flags + ' ' + FORCE_DARK);
    g_in_force = scheme;
}

std::optional<PageColourScheme> page_colour_scheme_in_force() {
    return g_in_force;
}

}  // namespace ovelle
