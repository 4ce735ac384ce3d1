/*
 * Times how long the settings page takes to open in a live window, and beside it a bare directory
 * walk over the same theme files. For each theme count a new root is filled with generated
 * stylesheets, a window is opened, and both timings are taken in one loop. The medians are printed
 * as one row per count, with the walk in the floor column.
 */
#include "settings_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "harness.h"
#include "table.h"

namespace bench {
namespace {

// The remainders spread the files over up to 20 families and 7 variants, while the full number in
// the name keeps them distinct: theme 27 becomes family-7/variant_6/theme-27.qss.
void make_themes(const QString& css_dir, int count) {
    for (int i = 0; i < count; ++i) {
        const QString path = QString("%1/family-%2/variant_%3/theme-%4.qss")
                                 .arg(css_dir)
                                 .arg(i % 20)
                                 .arg(i % 7)
                                 .arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("QWidget { color: #222; }\n");
    }
}

size_t plain_walk(const std::string& dir) {
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".qss") ++found;
    return found;
}

}  // namespace

std::vector<SettingsPageTimes> time_settings_page(int rounds) {
    std::vector<SettingsPageTimes> times;
    for (int count : {1, 100, 2000}) {
        testing_support::ThrowawayRoot root(false);
        make_themes(ovelle::paths().CSS_DIR, count);
        auto window = testing_support::open_window();
        std::vector<double> open, walk;
        // Alternate which of the two goes first, so that neither always finds warm caches.
        for (int i = 0; i < std::max(3 * rounds, 15); ++i) {
            // With 4 rounds there are still 15 passes, since 12 is below the minimum; with 6 there
            // are 18.
            const auto time_walk = [&] {
                QElapsedTimer t;
                t.start();
                if (plain_walk(ovelle::paths().CSS_DIR.toStdString()) != size_t(count))
                    std::fprintf(stderr, "walk miscounted\n");
                walk.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            };
            if (i % 2) time_walk();
            // Going back to the other page and draining its events first keeps that work out of
            // the timed call.
            window->open_webui();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            window->open_settings();  // the refill and the switch; painting follows in the loop
            open.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            QApplication::processEvents();
            if (i % 2 == 0) time_walk();
        }
        times.push_back({count, median(open), median(walk)});
        testing_support::close_window(window);
    }
    return times;
}

void print_settings_page_rows(const std::vector<SettingsPageTimes>& times) {
    for (const SettingsPageTimes& figures : times) {
        const std::string name = "Settings page, " + std::to_string(figures.themes) + " themes";
        row(name.c_str(), "ms", figures.open_ms, 0, figures.walk_ms);
    }
}

}  // namespace bench
