// The saved servers against a real settings file in a throwaway ROOT: a file of before as a
// list of one, the list's changes and refusals, a restart, entries edited by hand, each
// server's zoom and profile folder, and the addresses that follow one server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/server_list.h"
#include "app/storage/settings_file.h"
#include "app/storage/settings_store.h"
#include "app/storage/zoom_setting.h"

namespace {

using namespace ovelle;

const QUrl HOME("http://127.0.0.1:8080/");
const QUrl WORK("http://127.0.0.1:8181/");

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        set_install_root(root_.path());
    }

    void write_file(const QByteArray& text) const {
        ASSERT_TRUE(QDir().mkpath(paths().DATA_DIR));
        QFile f(paths().SETTINGS_FILE);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QByteArray file() const {
        QFile f(paths().SETTINGS_FILE);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    QTemporaryDir root_;
};

TEST_F(ServerListTest, AFileOfBeforeIsOneServerNamedAfterItsHostAndStaysAsItWas) {
    const QByteArray before =
        "{\n  \"browser_session_persistence\": true,\n  \"theme\": \"default.qss\",\n"
        "  \"webui_url\": \"https://chat.example.org:8443/owui/\",\n  \"zoom_factor\": 1.25\n}";
    write_file(before);
    SettingsStore store(load_settings());
    ServerList list(store);
    ASSERT_EQ(list.servers().size(), 1u);
    EXPECT_EQ(list.in_use().name, QString("chat.example.org"));
    EXPECT_EQ(list.in_use().address, QUrl("https://chat.example.org:8443/owui/"));
    EXPECT_EQ(list.in_use().profile, 0);  // the profile folder of before
    EXPECT_EQ(server_zoom_factor(store.mapping(), 0), 1.25);
    SettingsMapping rewritten = store.mapping();
    set_server_list(rewritten, list.state());
    EXPECT_EQ(rewritten, store.mapping());  // nothing new goes into such a file
    EXPECT_EQ(file(), before);
}

TEST_F(ServerListTest, AddChooseRenameRemoveAreSavedAndSurviveARestart) {
    {
        SettingsStore store(default_settings());
        ServerList list(store);
        QSignalSpy in_use(&list, &ServerList::in_use_changed);
        EXPECT_EQ(list.in_use().name, QString("127.0.0.1"));
        EXPECT_FALSE(list.add("Work", WORK));
        EXPECT_FALSE(list.rename(0, "Home"));
        EXPECT_FALSE(list.add("Spare", QUrl("http://10.0.0.9:3000/")));
        ASSERT_EQ(list.servers().size(), 3u);
        EXPECT_EQ(list.servers()[1].profile, 1);
        EXPECT_EQ(list.servers()[2].profile, 2);
        EXPECT_TRUE(in_use.isEmpty());  // adding is not choosing
        EXPECT_FALSE(list.choose(1));
        ASSERT_EQ(in_use.size(), 1);
        EXPECT_EQ(in_use.at(0).at(0).toInt(), 1);
        EXPECT_EQ(server_address(store.mapping()), WORK);  // webui_url is the server in use
        EXPECT_FALSE(list.remove(2));
    }
    SettingsStore restarted(load_settings());
    ServerList list(restarted);
    ASSERT_EQ(list.servers().size(), 2u);
    EXPECT_EQ(list.servers()[0].name, QString("Home"));
    EXPECT_EQ(list.servers()[0].address, HOME);
    EXPECT_EQ(list.servers()[1].name, QString("Work"));
    EXPECT_EQ(list.in_use().name, QString("Work"));
    EXPECT_EQ(list.in_use().profile, 1);
    EXPECT_TRUE(file().contains("\"server_in_use\": 1"));
}

TEST_F(ServerListTest, RefusalsSayWhyAndChangeNothing) {
    SettingsStore store(default_settings());
    ServerList list(store);
    ASSERT_FALSE(list.rename(0, "Home"));
    ASSERT_FALSE(list.add("Work", WORK));
    const QByteArray saved = file();
    struct Case {
        const char* what;
        std::optional<QString> problem;
        const char* words;
    };
    const Case cases[] = {
        {"no name", list.add("  ", QUrl("http://10.0.0.1/")), "name"},
        {"a name taken, in any case", list.add("work", QUrl("http://10.0.0.1/")), "already saved"},
        {"an address taken", list.add("Other", WORK), "already saved as Work"},
        {"a name too long", list.add(QString(MAX_SERVER_NAME_LENGTH + 1, 'x'), QUrl("http://a/")),
         "too long"},
        {"a control character", list.add("Tab\there", QUrl("http://10.0.0.1/")), "control"},
        {"a rename to a name taken", list.rename(1, "HOME"), "already saved"},
        {"the server in use removed", list.remove(0), "in use"},
        {"a server that is not there", list.choose(7), "No saved server"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.problem) << c.what;
        EXPECT_TRUE(c.problem->contains(c.words)) << c.what << ": " << c.problem->toStdString();
    }
    EXPECT_FALSE(list.rename(1, "work"));  // its own name in another case is no clash
    EXPECT_EQ(list.servers().size(), 2u);
    EXPECT_NE(file(), QByteArray("(none)"));
    EXPECT_TRUE(saved.contains("\"Work\""));
}

TEST_F(ServerListTest, AFailedSaveKeepsTheListAsItWas) {
    SettingsStore store(default_settings());
    ServerList list(store);
    QFile::remove(paths().SETTINGS_FILE);
    ASSERT_TRUE(QDir().mkpath(paths().SETTINGS_FILE + "/in-the-way"));
    QSignalSpy changed(&list, &ServerList::changed);
    const auto problem = list.add("Work", WORK);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(paths().SETTINGS_FILE)) << problem->toStdString();
    EXPECT_EQ(list.servers().size(), 1u);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(ServerListTest, EntriesEditedByHandAreReadWithCare) {
    write_file(R"({"webui_url": "http://127.0.0.1:8181/", "server_in_use": 9, "servers": [
        {"name": "Home", "url": "http://127.0.0.1:8080/", "profile": 0, "note": "mine"},
        {"name": "Work", "url": "http://127.0.0.1:9999/", "profile": 4},
        {"name": "Twin", "url": "http://10.0.0.2/", "profile": 4},
        {"name": "Bad", "url": "ftp://x/", "profile": 5},
        {"name": "Minus", "url": "http://10.0.0.3/", "profile": -1},
        {"name": "Float", "url": "http://10.0.0.4/", "profile": 1.5},
        {"url": "http://10.0.0.5:3000/", "profile": 6},
        "not an entry"
    ]})");
    SettingsStore store(load_settings());
    ServerList list(store);
    ASSERT_EQ(list.servers().size(), 3u);
    EXPECT_EQ(list.servers()[0].name, QString("Home"));
    EXPECT_EQ(list.servers()[1].name, QString("Work"));
    EXPECT_EQ(list.servers()[2].name, QString("10.0.0.5"));  // no name: its host
    // server_in_use names none: the entry at the address in force, else the first one.
    EXPECT_EQ(list.in_use().name, QString("Home"));
    EXPECT_EQ(list.in_use().address, WORK);  // webui_url is always the address in use
    ASSERT_FALSE(list.choose(4));
    // What we do not know of an entry survives a rewrite.
    EXPECT_TRUE(file().contains("\"note\": \"mine\"")) << file().toStdString();
}

TEST_F(ServerListTest, FindTakesANameInAnyCaseOrAnAddress) {
    SettingsStore store(default_settings());
    ServerList list(store);
    ASSERT_FALSE(list.add("Work", WORK));
    const ServerListState& state = list.state();
    EXPECT_EQ(state.find("work")->profile, 1);
    EXPECT_EQ(state.find(" WORK ")->profile, 1);
    EXPECT_EQ(state.find("http://127.0.0.1:8181")->profile, 1);
    EXPECT_EQ(state.find("127.0.0.1")->profile, 0);  // the name of before
    EXPECT_EQ(state.find("http://127.0.0.1:8080/")->profile, 0);
    EXPECT_EQ(state.find("Elsewhere"), nullptr);
    EXPECT_EQ(state.find("http://127.0.0.1:9/"), nullptr);
}

TEST_F(ServerListTest, EachServerKeepsItsZoomAndItsProfileFolder) {
    SettingsStore store(default_settings());
    ServerList list(store);
    ASSERT_FALSE(list.add("Work", WORK));
    ASSERT_FALSE(store.change([](SettingsMapping& m) { set_server_zoom_factor(m, 1, 1.5); }));
    ASSERT_FALSE(store.change([](SettingsMapping& m) { set_server_zoom_factor(m, 0, 0.8); }));
    EXPECT_EQ(server_zoom_factor(store.mapping(), 0), 0.8);
    EXPECT_EQ(stored_zoom_factor(store.mapping()), 0.8);  // the key of before
    EXPECT_EQ(server_zoom_factor(store.mapping(), 1), 1.5);
    EXPECT_EQ(server_zoom_factor(store.mapping(), 7), 1.0);
    ASSERT_FALSE(list.choose(1));  // choosing keeps each one's level
    EXPECT_EQ(server_zoom_factor(load_settings(), 1), 1.5);
    EXPECT_EQ(server_zoom_factor(load_settings(), 0), 0.8);

    const QString data = paths().DATA_DIR;
    EXPECT_EQ(server_storage_dir(0), paths().WEB_STORAGE_DIR);
    EXPECT_EQ(server_cache_dir(0), paths().WEB_CACHE_DIR);
    EXPECT_EQ(server_profile_dir(3), data + "/server_profiles/3");
    EXPECT_EQ(server_storage_dir(3), data + "/server_profiles/3/storage");
    EXPECT_EQ(server_cache_dir(3), data + "/server_profiles/3/cache");
}

TEST_F(ServerListTest, AddressesFollowTheServerInUseOrTheirOwnServer) {
    SettingsStore store(default_settings());
    ServerList list(store);
    ServerAddress in_use(store);
    ServerAddress home(store, 0);
    ASSERT_FALSE(list.add("Work", WORK));
    ServerAddress work(store, 1);
    EXPECT_TRUE(in_use.one_of_several());
    EXPECT_EQ(work.url(), WORK);
    EXPECT_EQ(work.name(), QString("Work"));
    QSignalSpy in_use_moved(&in_use, &ServerAddress::changed);
    QSignalSpy home_moved(&home, &ServerAddress::changed);
    QSignalSpy work_renamed(&work, &ServerAddress::name_changed);
    ASSERT_FALSE(list.choose(1));
    EXPECT_EQ(in_use.url(), WORK);
    EXPECT_EQ(in_use.name(), QString("Work"));
    EXPECT_EQ(in_use_moved.size(), 1);
    EXPECT_TRUE(home_moved.isEmpty());  // Home's views keep Home's address
    EXPECT_EQ(home.url(), HOME);
    ASSERT_FALSE(list.rename(1, "Office"));
    EXPECT_EQ(work.name(), QString("Office"));
    EXPECT_EQ(work_renamed.size(), 1);
    // The Server panel's Apply moves the server in use, and only that one.
    ASSERT_FALSE(store.change(
        [](SettingsMapping& m) { set_server_address(m, QUrl("http://127.0.0.1:8282/")); }));
    EXPECT_EQ(work.url(), QUrl("http://127.0.0.1:8282/"));
    EXPECT_EQ(home.url(), HOME);
    EXPECT_EQ(list.in_use().name, QString("Office"));
}

}  // namespace
