#include "app/storage/themes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "app/storage/paths.h"
#include "json/json.h"

namespace ovelle {

QString load_stylesheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {};
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) return {};
    static const QRegularExpression relative_url(QStringLiteral(
        R"re(url\(\s*(["']?)(?![/:"'])(?![A-Za-z][A-Za-z0-9+.-]*:)([^)"']+)\1\s*\))re"));
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    QString resolved;
    qsizetype done = 0;
    for (auto it = relative_url.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resolved += QStringView(text).mid(done, m.capturedStart() - done);
        resolved +=
            QStringLiteral("url(\"") + folder + m.captured(2).trimmed() + QStringLiteral("\")");
        done = m.capturedEnd();
    }
    if (done == 0) return text;
    resolved += QStringView(text).mid(done);
    return resolved;
}

namespace {

struct Found {
    std::u32string key;  // the relative path, lower-cased, as code points
    QString path;
};

QString full_lower(const QString& text) {
    // ICU's full mapping (one character may become several).
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed =
        u_strToLower(nullptr, 0, source, static_cast<int32_t>(text.size()), "", &status);
    QString out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    u_strToLower(reinterpret_cast<UChar*>(out.data()), needed, source,
                 static_cast<int32_t>(text.size()), "", &status);
    return U_SUCCESS(status) ? out : text.toLower();
}

// The relative path lower-cased as code points; plain ASCII names skip ICU.
std::u32string sort_key(const QString& relative) {
    std::u32string key;
    key.reserve(static_cast<std::size_t>(relative.size()));
    for (const QChar c : relative) {
        if (c.unicode() >= 0x80) {
            const QList<uint> lowered = full_lower(relative).toUcs4();
            return std::u32string(lowered.begin(), lowered.end());
        }
        const char16_t u = c.unicode();
        key += (u >= 'A' && u <= 'Z') ? static_cast<char32_t>(u | 0x20) : static_cast<char32_t>(u);
    }
    return key;
}

enum class Searchable { unknown, yes, no };

// A directory that can be listed but not searched names its entries without letting anyone
// examine them. The first entry examined tells which kind of directory this is.
bool can_examine(DIR* stream, const char* name, Searchable& searchable) {
    if (searchable != Searchable::unknown) return searchable == Searchable::yes;
    struct stat st;
    if (fstatat(dirfd(stream), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        searchable = Searchable::yes;
        return S_ISREG(st.st_mode);
    }
    if (errno == EACCES) searchable = Searchable::no;
    return false;
}

// The walk uses the system calls directly: it has to see hidden entries, tell links from what
// they point to and skip what it cannot read, without a stat call per entry; each directory is
// opened relative to its parent, and only matching names are decoded.
void walk(int dir_fd, std::string& relative, std::vector<Found>& found) {
    DIR* stream = fdopendir(dir_fd);
    if (!stream) {
        close(dir_fd);
        return;
    }
    Searchable searchable = Searchable::unknown;
    while (dirent* entry = readdir(stream)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(stream), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISLNK(st.st_mode) ? DT_LNK
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        }
        const std::size_t length = std::strlen(name);
        const std::size_t base = relative.size();
        if (type == DT_DIR) {
            const int child =
                openat(dirfd(stream), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;  // a directory that cannot be listed is skipped
            relative.append(name, length).push_back('/');
            walk(child, relative, found);
            relative.resize(base);
            continue;
        }
        if (length < 4 || std::memcmp(name + length - 4, ".qss", 4) != 0) continue;
        if (type == DT_LNK) {
            struct stat target;
            if (fstatat(dirfd(stream), name, &target, 0) != 0 || !S_ISREG(target.st_mode)) continue;
        } else if (type != DT_REG || !can_examine(stream, name, searchable)) {
            continue;
        }
        relative.append(name, length);
        const QString path =
            QFile::decodeName(QByteArray(relative.data(), static_cast<qsizetype>(relative.size())));
        relative.resize(base);
        found.push_back({sort_key(path), path});
    }
    closedir(stream);
}

}  // namespace

namespace {

// The themes below one folder, in code-point order.
void add_themes_below(const QString& css_dir, QStringList& themes) {
    if (css_dir.isEmpty()) return;
    std::vector<Found> found;
    const int root_fd = open(QFile::encodeName(QDir::fromNativeSeparators(css_dir)).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the folder may be a link
    std::string relative;
    if (root_fd >= 0) walk(root_fd, relative, found);
    // Code-point order (UTF-16 order would differ beyond U+FFFF).
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.key < b.key; });
    const QString prefix = QDir::fromNativeSeparators(css_dir) + '/';
    for (const auto& f : found) themes << QDir::toNativeSeparators(prefix + f.path);
}

}  // namespace

QStringList discover_themes() {
    QStringList themes;
    add_themes_below(paths().CSS_DIR, themes);
    add_themes_below(paths().USER_CSS_DIR, themes);
    return themes;
}

QString theme_setting_text(const QString& path) {
    const QString root = QDir::fromNativeSeparators(paths().ROOT) + '/';
    if (QDir::fromNativeSeparators(path).startsWith(root)) return relative_to_root(path);
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

namespace {

// ICU's full title-case or lower-case mapping of one code point.
QString full_case_mapping(char32_t c, bool title) {
    const auto cp = static_cast<UChar32>(c);
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, cp);
    UChar mapped[8];
    UErrorCode status = U_ZERO_ERROR;
    // Title-casing a one-character text maps that character alone (ß -> Ss).
    const int32_t length =
        title ? u_strToTitle(mapped, 8, source, source_length, nullptr, "", &status)
              : u_strToLower(mapped, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) return QString::fromUcs4(&c, 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(mapped), length);
}

}  // namespace

namespace {

// Appends `text` to `out` with '_' and '-' as spaces, title-cased: a character after one that
// is not a cased letter takes its title-case form, every other character its lower-case form.
void append_title_cased(QStringView text, QString& out) {
    // Mappings beyond ASCII are looked up once per character and kept: ICU's title-casing
    // builds a word-break iterator on every call.
    static std::unordered_map<char32_t, std::pair<QString, QString>> cache;  // GUI thread only
    bool previous_cased = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (u == '_' || u == '-') u = ' ';
            const bool letter = (u | 0x20) >= 'a' && (u | 0x20) <= 'z';
            if (letter) u = previous_cased ? (u | 0x20) : (u & ~0x20);
            out += QChar(u);
            previous_cased = letter;
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[++i].unicode());
        auto it = cache.find(c);
        if (it == cache.end())
            it = cache
                     .emplace(
                         c, std::make_pair(full_case_mapping(c, true), full_case_mapping(c, false)))
                     .first;
        out += previous_cased ? it->second.second : it->second.first;
        previous_cased = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED);
    }
}

}  // namespace

QString theme_display_name(const QString& path) {
    const QString normal = QDir::fromNativeSeparators(path);
    // A user's theme is named from their own folder, a shipped one (or any other) from CSS_DIR.
    const QString user_dir = QDir::fromNativeSeparators(paths().USER_CSS_DIR) + '/';
    const QString css_dir = !paths().USER_CSS_DIR.isEmpty() && normal.startsWith(user_dir)
                                ? user_dir
                                : QDir::fromNativeSeparators(paths().CSS_DIR) + '/';
    const QString relative = normal.startsWith(css_dir) ? normal.mid(css_dir.size())
                                                        : QDir(css_dir).relativeFilePath(normal);
    // The stem ends at the file name's last dot, unless that dot is its first or last character.
    const qsizetype name_start = relative.lastIndexOf('/') + 1;
    qsizetype end = relative.size();
    const qsizetype dot = relative.lastIndexOf('.');
    if (dot > name_start && dot < relative.size() - 1) end = dot;

    QString name;
    name.reserve(end + 16);
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = relative.indexOf('/', start);
        const qsizetype stop = (slash < 0 || slash >= end) ? end : slash;
        append_title_cased(QStringView(relative).mid(start, stop - start), name);
        if (stop == end) break;
        name += QStringLiteral(" / ");
        start = stop + 1;
    }
    return name;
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

QString theme_path_from_setting(const json::Value* value) {
    if (!value || !value->is_string()) return paths().DEFAULT_THEME;
    const QString text = QString::fromStdString(value->as_string());
    if (is_blank(text)) return paths().DEFAULT_THEME;
    // Joined untrimmed, with ".." kept as written; an absolute text stands for itself.
    const QString joined =
        QDir::isAbsolutePath(text) ? text : QDir::fromNativeSeparators(paths().ROOT) + '/' + text;
    if (!QFileInfo(joined).isFile() || !has_qss_extension(joined)) return paths().DEFAULT_THEME;
    return QDir::toNativeSeparators(joined);
}

QString tidy_theme_path(const QString& path) {
    QStringList kept;
    const QString normal = QDir::fromNativeSeparators(path);
    const QStringList parts = normal.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if ((parts[i].isEmpty() && i > 0) || parts[i] == QLatin1String(".")) continue;
        kept << parts[i];
    }
    QString joined = kept.join('/');
    return joined.isEmpty() && normal.startsWith('/') ? QStringLiteral("/") : joined;
}

bool same_theme_path(const QString& a, const QString& b) {
    return tidy_theme_path(a) == tidy_theme_path(b);
}

}  // namespace ovelle
