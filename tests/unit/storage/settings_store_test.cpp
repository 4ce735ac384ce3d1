// The settings store against a real settings file in a throwaway ROOT, and the server address
// that follows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/settings_file.h"
#include "app/storage/settings_store.h"
#include "app/storage/zoom_setting.h"

namespace {

using namespace ovelle;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        set_install_root(root_.path());
    }

    QByteArray file() const {
        QFile f(paths().SETTINGS_FILE);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    // A folder that is not empty where the settings file goes: no file can replace it.
    void block_saving() const {
        QFile::remove(paths().SETTINGS_FILE);
        ASSERT_TRUE(QDir().mkpath(paths().SETTINGS_FILE + "/in-the-way"));
    }

    QTemporaryDir root_;
};

TEST_F(SettingsStoreTest, AChangeIsSavedAndTold) {
    SettingsStore store(default_settings());
    QSignalSpy told(&store, &SettingsStore::changed);
    EXPECT_FALSE(store.set(ZOOM_KEY, 1.25));
    EXPECT_EQ(stored_zoom_factor(store.mapping()), 1.25);
    EXPECT_EQ(load_settings(), store.mapping());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0).at(0).toString(), QString(ZOOM_KEY));
}

TEST_F(SettingsStoreTest, AnEditThatChangesNothingWritesNothing) {
    SettingsStore store(default_settings());
    QSignalSpy told(&store, &SettingsStore::changed);
    EXPECT_FALSE(store.set(SESSION_KEY, true));
    EXPECT_EQ(file(), QByteArray("(none)"));
    EXPECT_EQ(told.size(), 0);
}

TEST_F(SettingsStoreTest, AFailedSaveLeavesMemoryAsTheDiskHasIt) {
    SettingsStore store(default_settings());
    block_saving();
    QSignalSpy told(&store, &SettingsStore::changed);
    const auto problem = store.set(SESSION_KEY, false);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(paths().DATA_DIR)) << problem->toStdString();
    EXPECT_EQ(store.mapping(), default_settings());
    EXPECT_EQ(told.size(), 0);
}

TEST_F(SettingsStoreTest, ResetTellsEveryKeyThatWent) {
    SettingsMapping mapping = default_settings();
    mapping.set(ZOOM_KEY, 2.0);
    mapping.set("other", 1);
    SettingsStore store(mapping);
    QSignalSpy told(&store, &SettingsStore::changed);
    store.reset_to_defaults();
    EXPECT_EQ(store.mapping(), default_settings());
    QStringList keys;
    for (const auto& arguments : told) keys << arguments.at(0).toString();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"other", ZOOM_KEY}));
    EXPECT_FALSE(store.save());
    EXPECT_EQ(load_settings(), default_settings());
}

TEST_F(SettingsStoreTest, TheAddressFollowsTheStoreOnce) {
    SettingsStore store(default_settings());
    ServerAddress address(store);
    EXPECT_EQ(address.url(), QUrl(WEBUI_URL));
    QSignalSpy moved(&address, &ServerAddress::changed);
    const QUrl docker("http://127.0.0.1:3000/");
    const auto choose = [&](const QUrl& url) {
        return store.change([&](SettingsMapping& mapping) { set_server_address(mapping, url); });
    };
    EXPECT_FALSE(choose(docker));
    EXPECT_FALSE(store.set(ZOOM_KEY, 1.5));  // another key: nothing for the address
    EXPECT_FALSE(choose(docker));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toUrl(), docker);
    EXPECT_TRUE(address.is_web_ui(QUrl("http://127.0.0.1:3000/c/1")));
    EXPECT_FALSE(address.is_web_ui(QUrl(WEBUI_URL)));

    block_saving();
    EXPECT_TRUE(choose(QUrl("https://chat.example.org/")));
    EXPECT_EQ(address.url(), docker);  // refused on disk, so not in force
    store.reset_to_defaults();
    EXPECT_EQ(address.url(), QUrl(WEBUI_URL));
    EXPECT_EQ(moved.size(), 2);
}

// The one writer of webui_url: one check, one save, one `changed`; whatever it refuses leaves
// the file, the mapping and the address in force as they were.
TEST_F(SettingsStoreTest, ChoosingAnAddressStoresItOnceOrChangesNothing) {
    SettingsStore store(default_settings());
    ServerAddress address(store);
    QSignalSpy moved(&address, &ServerAddress::changed);
    QSignalSpy told(&store, &SettingsStore::changed);

    const QUrl docker("http://127.0.0.1:3000/");
    EXPECT_EQ(address.choose(QUrl("http://127.0.0.1:3000")), std::nullopt);  // root path added
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toUrl(), docker);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(address.url(), docker);
    EXPECT_TRUE(file().contains("\"webui_url\": \"http://127.0.0.1:3000/\""));

    for (const char* refused : {"ftp://127.0.0.1/", "http://127.0.0.1:3000/?q=1",
                                "http://user:secret@127.0.0.1/", "http://127.0.0.1:99999/", ""}) {
        const QByteArray before = file();
        const auto problem = address.choose(QUrl(QString::fromLatin1(refused)));
        ASSERT_TRUE(problem) << refused;
        EXPECT_FALSE(problem->isEmpty()) << refused;
        EXPECT_EQ(file(), before) << refused;
        EXPECT_EQ(address.url(), docker) << refused;
        EXPECT_EQ(server_address(store.mapping()), docker) << refused;
    }
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(told.size(), 1);

    // Chosen again: nothing to save, but the views are told to load it once more.
    EXPECT_EQ(address.choose(docker), std::nullopt);
    EXPECT_EQ(moved.size(), 2);
    EXPECT_EQ(told.size(), 1);

    block_saving();
    const auto problem = address.choose(QUrl("https://chat.example.org/"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(paths().SETTINGS_FILE)) << problem->toStdString();
    EXPECT_EQ(address.url(), docker);
    EXPECT_EQ(server_address(store.mapping()), docker);
    EXPECT_EQ(moved.size(), 2);

    // The default takes the key away.
    ASSERT_TRUE(QDir(paths().SETTINGS_FILE).removeRecursively());
    EXPECT_EQ(address.choose(QUrl(WEBUI_URL)), std::nullopt);
    EXPECT_EQ(address.url(), QUrl(WEBUI_URL));
    EXPECT_FALSE(store.mapping().contains(WEBUI_URL_KEY));
    EXPECT_FALSE(file().contains("webui_url"));
}

}  // namespace
