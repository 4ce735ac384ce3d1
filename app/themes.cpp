/*
 * Finds the .qss files below the CSS folder, names them for display, settles which one a saved
 * setting means and reads a stylesheet's text. discover_themes has walk collect relative paths
 * with lowered sort keys, sorts them and returns full paths; theme_display_name takes such a path
 * and makes it relative again. No function here keeps state between calls, so a theme added on
 * disk shows up at the next discovery. Failures are answered with an empty result or the default
 * theme, not with an error.
 */
#include "app/themes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "app/paths.h"
#include "json/json.h"

namespace ovelle {

// An unreadable file, invalid UTF-8 and an empty file all give an empty string, so a caller cannot
// tell them apart.
QString load_stylesheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a read error, so without this check half a stylesheet
    // could pass for a whole one.
    if (file.error() != QFileDevice::NoError) return {};
    // Stateless makes a character cut off at the end of the file an error instead of a remainder
    // kept for a next call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy object that decodes on conversion to QString; with auto here,
    // hasError would be asked before anything was decoded.
    QString text = decode(bytes);
    if (decode.hasError()) return {};
    return text;
}

namespace {

struct Found {
    QString lowered_key;
    QString path;
};

QString full_lower(const QString& text) {
    // ICU's full mapping (one character may become several).
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // The first call only measures, since "İ" lowers to two units, and it leaves a buffer overflow
    // status. ICU does nothing when handed a failed status, hence the reset before the second
    // call. The empty locale is ICU's root, so the order does not vary with the user's language.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = u_strToLower(nullptr, 0, source, static_cast<int32_t>(text.size()), "", &status);
    QString out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    u_strToLower(reinterpret_cast<UChar*>(out.data()), needed, source,
                 static_cast<int32_t>(text.size()), "", &status);
    return U_SUCCESS(status) ? out : text.toLower();
}

// The walk uses the system calls directly: it has to see hidden entries, tell links from what
// they point to, and skip what it cannot read, all without one stat call too many.
void walk(const QByteArray& dir, const QString& relative, std::vector<Found>& found) {
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(dir.constData()), closedir);
    if (!stream) return;
    while (dirent* entry = readdir(stream.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const QByteArray full = dir + '/' + name;
        const QString child = relative.isEmpty() ? QFile::decodeName(name)
                                                 : relative + '/' + QFile::decodeName(name);
        unsigned char type = entry->d_type;
        // Some file systems do not report the type. lstat rather than stat, so that a link is
        // still seen as a link.
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (lstat(full.constData(), &st) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        // A link to a folder has type DT_LNK and is not entered, so a link back to a parent cannot
        // make the recursion endless.
        if (type == DT_DIR) {
            walk(full, child, found);
            continue;
        }
        const std::size_t length = std::strlen(name);
        if (length < 4 || std::strcmp(name + length - 4, ".qss") != 0) continue;
        // stat follows the link: one that dangles or leads to a folder is left out.
        if (type == DT_LNK) {
            struct stat target;
            if (stat(full.constData(), &target) != 0 || !S_ISREG(target.st_mode)) continue;
        } else if (type != DT_REG) {
            continue;
        }
        found.push_back({full_lower(child), child});
    }
}

}  // namespace

QStringList discover_themes() {
    const QString css_dir = paths().CSS_DIR;
    std::vector<Found> found;
    walk(QFile::encodeName(QDir::fromNativeSeparators(css_dir)), QString(), found);
    // Code-point order of the lowered relative path; QString compares UTF-16 units, which
    // differs from code points only for characters beyond U+FFFF against U+E000..U+FFFF.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Paths that differ only in case compare equal here, and the stable sort leaves them in
        // the order the walk met them.
        const auto ua = a.lowered_key.toUcs4();
        const auto ub = b.lowered_key.toUcs4();
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    });
    QStringList themes;
    themes.reserve(static_cast<qsizetype>(found.size()));
    for (const auto& f : found)
        themes << QDir::toNativeSeparators(QDir::fromNativeSeparators(css_dir) + '/' + f.path);
    return themes;
}

// A letter is title-cased when the character before it has no case, and lowered otherwise. So
// "dark2x" becomes "Dark2X": the digit is uncased and starts a new word.
QString title_case(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool previous_cased = false;
    const auto code_points = text.toUcs4();
    for (const char32_t c : code_points) {
        const auto cp = static_cast<UChar32>(c);
        UChar source[2];
        int32_t source_length = 0;
        U16_APPEND_UNSAFE(source, source_length, cp);
        // A full case mapping yields at most three characters for one, so eight units are enough.
        UChar mapped[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length;
        if (!previous_cased) {
            // Full title-case mapping of a single character (ß -> Ss): title-casing a text of
            // one character with no word breaking applied inside it.
            length = u_strToTitle(mapped, 8, source, source_length, nullptr, "", &status);
        } else {
            length = u_strToLower(mapped, 8, source, source_length, "", &status);
        }
        if (U_SUCCESS(status)) {
            out.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(mapped), length));
        } else {
            out.append(QString::fromUcs4(&c, 1));
        }
        previous_cased = u_hasBinaryProperty(cp, UCHAR_CASED);
    }
    return out;
}

// For "nord/dark_blue-v2.qss" below the CSS folder the result is "Nord / Dark Blue V2".
QString theme_display_name(const QString& path) {
    const QString relative =
        QDir(QDir::fromNativeSeparators(paths().CSS_DIR)).relativeFilePath(QDir::fromNativeSeparators(path));
    QStringList components = relative.split('/');
    QString file = components.takeLast();
    const qsizetype dot = file.lastIndexOf('.');
    // Just the last extension goes, and a name whose last dot is its first or last character stays
    // whole.
    if (dot > 0 && dot < file.size() - 1) file.truncate(dot);
    components << file;
    for (QString& component : components)
        component = title_case(component.replace('_', ' ').replace('-', ' '));
    return components.join(QStringLiteral(" / "));
}

namespace {

bool is_blank(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (!u_isUWhiteSpace(static_cast<UChar32>(c))) return false;
    return true;
}

bool has_qss_extension(const QString& path) {
    const QString name = QDir::fromNativeSeparators(path).section('/', -1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1) return false;
    return name.mid(dot).compare(QLatin1String(".qss"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A null or non-string value, blank text, a missing file or another extension all lead to the
// default theme, which is returned without checking that it exists.
QString theme_path_from_setting(const json::Value* value) {
    if (!value || !value->is_string()) return paths().DEFAULT_THEME;
    const QString text = QString::fromStdString(value->as_string());
    if (is_blank(text)) return paths().DEFAULT_THEME;
    // Joined untrimmed, with ".." kept as written; an absolute text stands for itself.
    const QString joined = QDir::isAbsolutePath(text)
                               ? text
                               : QDir::fromNativeSeparators(paths().ROOT) + '/' + text;
    if (!QFileInfo(joined).isFile() || !has_qss_extension(joined)) return paths().DEFAULT_THEME;
    return QDir::toNativeSeparators(joined);
}

// Compares text without touching the disk: "/t//css/./a.qss" equals "/t/css/a.qss". Case counts,
// and ".." is not resolved, since behind a linked folder it may lead elsewhere.
bool same_theme_path(const QString& a, const QString& b) {
    const auto tidy = [](const QString& p) {
        QStringList kept;
        const QString normal = QDir::fromNativeSeparators(p);
        const QStringList parts = normal.split('/');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // The empty part at index 0 is the leading slash of an absolute path; dropping it
            // would make "/a" equal to "a".
            if ((parts[i].isEmpty() && i > 0) || parts[i] == QLatin1String(".")) continue;
            kept << parts[i];
        }
        QString joined = kept.join('/');
        // The root alone leaves one empty part, which joins to nothing; it is given back as "/" so
        // that it differs from an empty path.
        return joined.isEmpty() && normal.startsWith('/') ? QStringLiteral("/") : joined;
    };
    return tidy(a) == tidy(b);
}

}  // namespace ovelle
