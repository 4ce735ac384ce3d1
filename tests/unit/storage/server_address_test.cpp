// The server address without a window: what counts as one, what the settings put in force,
// what "the web UI" then means, and what counts as Open WebUI's configuration.
#include <gtest/gtest.h>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"

namespace {

using namespace ovelle;

struct Address {
    const char* text;
    const char* parsed;   // nullptr when refused
    const char* problem;  // a word of the message when refused
};

void PrintTo(const Address& a, std::ostream* os) {
    *os << '"' << a.text << '"';
}

class ServerAddresses : public ::testing::TestWithParam<Address> {};

TEST_P(ServerAddresses, AreCheckedAndNormalised) {
    const Address& a = GetParam();
    const auto problem = server_address_problem(QString::fromUtf8(a.text));
    const QUrl parsed = parse_server_address(QString::fromUtf8(a.text));
    if (a.parsed) {
        EXPECT_FALSE(problem) << problem->toStdString();
        EXPECT_EQ(parsed.toString().toStdString(), a.parsed);
    } else {
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(QString::fromUtf8(a.problem))) << problem->toStdString();
        EXPECT_TRUE(parsed.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerAddresses,
    ::testing::Values(
        Address{"http://127.0.0.1:3000/", "http://127.0.0.1:3000/", nullptr},
        Address{"https://chat.example.org/owui/", "https://chat.example.org/owui/", nullptr},
        // A path is a base: its final slash keeps what is built from it below it.
        Address{"http://127.0.0.1:8443/owui", "http://127.0.0.1:8443/owui/", nullptr},
        Address{"https://chat.example.org/a/b", "https://chat.example.org/a/b/", nullptr},
        Address{"  http://127.0.0.1:3000  ", "http://127.0.0.1:3000/", nullptr},
        Address{"HTTP://Example.org", "http://example.org/", nullptr},
        Address{"http://[::1]:8080/", "http://[::1]:8080/", nullptr},
        Address{"http://192.168.1.20:65535/", "http://192.168.1.20:65535/", nullptr},
        Address{"", nullptr, "Enter an address"}, Address{"127.0.0.1:3000", nullptr, "http://"},
        Address{"localhost", nullptr, "http://"}, Address{"ftp://127.0.0.1/", nullptr, "Only http"},
        Address{"ftp://127.0.0.1:3000/", nullptr, "Only http"},
        Address{"file:///etc/passwd", nullptr, "Only http"},
        Address{"javascript://x", nullptr, "Only http"}, Address{"http://", nullptr, "host"},
        Address{"http:///owui/", nullptr, "host"}, Address{"http://:3000/", nullptr, "host"},
        Address{"http://127.0.0.1:0/", nullptr, "port"},
        Address{"http://127.0.0.1:65536/", nullptr, "port"},
        Address{"http://127.0.0.1:99999/", nullptr, "port"},
        Address{"http://127.0.0.1:30a0/", nullptr, "port"},
        Address{"http://127.0.0.1:/", nullptr, "port"},
        Address{"http://127.0.0.1:-1/", nullptr, "port"},
        Address{"http://127.0.0.1: 3000/", nullptr, "spaces"},
        Address{"http://127.0.0.1 :3000/", nullptr, "spaces"},
        Address{"http://chat example.org/", nullptr, "spaces"},
        Address{"http://user:secret@chat.example.org/", nullptr, "password"},
        Address{"https://user@chat.example.org/", nullptr, "password"},
        Address{"http://127.0.0.1:3000/?next=x", nullptr, "query"},
        Address{"http://127.0.0.1:3000/#top", nullptr, "query"}));

SettingsMapping settings_with(const json::Value& stored) {
    SettingsMapping settings = default_settings_mapping("assets/css/default.qss");
    settings.set(WEBUI_URL_KEY, stored);
    return settings;
}

// At the bounds and past them, the message names what is too long: the whole address (as the
// settings file keeps it, percent-encoded) or its host.
TEST(ServerAddresses, LengthsAreBoundedWithTheirReason) {
    const QString root = QStringLiteral("http://127.0.0.1:3000/");
    const QString label = QString(63, QLatin1Char('a'));
    const QString host_253 =
        QStringList{label, label, label, QString(61, QLatin1Char('b'))}.join('.');
    const struct {
        QString text;
        const char* problem;  // nullptr when taken
    } rows[] = {
        {root + QString(MAX_SERVER_ADDRESS_LENGTH - root.size() - 1, QLatin1Char('p')) + "/",
         nullptr},
        {root + QString(MAX_SERVER_ADDRESS_LENGTH - root.size(), QLatin1Char('p')) + "/",
         "address is too long"},
        // The final slash it gets counts.
        {root + QString(MAX_SERVER_ADDRESS_LENGTH - root.size(), QLatin1Char('p')),
         "address is too long"},
        {root + QString(10 * 1024, QLatin1Char('p')), "address is too long"},
        {QStringLiteral("http://") + QString(10 * 1024, QLatin1Char('h')) + "/",
         "address is too long"},
        {root + QString(200, QChar(0x00e9)), "address is too long"},  // 1,200 once encoded
        {QStringLiteral("http://") + host_253 + ":3000/", nullptr},
        {QStringLiteral("http://") + host_253 + "c:3000/", "host name is too long"},
        {QStringLiteral("https://") + QString(300, QLatin1Char('h')) + "/",
         "host name is too long"},
    };
    for (const auto& row : rows) {
        const auto problem = server_address_problem(row.text);
        if (!row.problem) {
            EXPECT_FALSE(problem) << problem->toStdString();
            EXPECT_EQ(
                server_address(settings_with(
                    parse_server_address(row.text).toString(QUrl::FullyEncoded).toStdString())),
                parse_server_address(row.text))
                << "taken again from the file";
            continue;
        }
        ASSERT_TRUE(problem) << row.text.left(60).toStdString();
        EXPECT_TRUE(problem->contains(QString::fromLatin1(row.problem))) << problem->toStdString();
        EXPECT_EQ(server_address(settings_with(row.text.toStdString())), QUrl(WEBUI_URL))
            << "ignored when stored";
    }
}

TEST(ServerAddress, InForceIsAValidStoredOneOrTheDefault) {
    const SettingsMapping defaults = default_settings_mapping("assets/css/default.qss");
    EXPECT_EQ(server_address(defaults), QUrl(WEBUI_URL));
    EXPECT_EQ(server_address(settings_with(std::string("http://127.0.0.1:3000"))),
              QUrl("http://127.0.0.1:3000/"));
    for (const json::Value& bad :
         {json::Value(std::string("127.0.0.1:3000")), json::Value(3000), json::Value(true),
          json::Value(), json::Value(std::string("http://u:p@127.0.0.1:3000/"))})
        EXPECT_EQ(server_address(settings_with(bad)), QUrl(WEBUI_URL));
}

TEST(ServerAddress, IsStoredOnlyWhenNotTheDefault) {
    const SettingsMapping defaults = default_settings_mapping("assets/css/default.qss");
    SettingsMapping settings = defaults;
    set_server_address(settings, QUrl(WEBUI_URL));
    EXPECT_EQ(settings, defaults);
    settings.set("other", 1);
    set_server_address(settings, QUrl("http://127.0.0.1:3000/"));
    ASSERT_EQ(settings.members().size(), 4u);
    EXPECT_EQ(settings.members()[3].first, WEBUI_URL_KEY);
    EXPECT_EQ(settings.find(WEBUI_URL_KEY)->as_string(), "http://127.0.0.1:3000/");
    set_server_address(settings, QUrl(WEBUI_URL));
    EXPECT_FALSE(settings.contains(WEBUI_URL_KEY));
    EXPECT_TRUE(settings.contains("other"));
}

TEST(ServerAddress, TheWebUiIsTheOriginInForce) {
    const QUrl elsewhere("https://chat.example.org/owui/");
    EXPECT_TRUE(is_web_ui(QUrl("https://chat.example.org/owui/c/1"), elsewhere));
    EXPECT_TRUE(is_web_ui(QUrl("https://CHAT.example.org:443/"), elsewhere));
    EXPECT_FALSE(is_web_ui(QUrl("http://chat.example.org/owui/"), elsewhere));
    EXPECT_FALSE(is_web_ui(QUrl(WEBUI_URL), elsewhere));
    EXPECT_TRUE(is_web_ui(QUrl("http://127.0.0.1:8080/x"), QUrl(WEBUI_URL)));
}

}  // namespace
