// The trusted certificates in the data folder: kept across starts, matched by host, port and
// fingerprint only, never widened by a damaged file, and unchanged when the file cannot be
// written.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/storage/trusted_certificates.h"

namespace {

using namespace ovelle;

const QString FINGERPRINT = QStringLiteral(
    "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:"
    "67:89");
const QString OTHER = QString(FINGERPRINT).replace(QLatin1String("AB"), QLatin1String("BA"));

TrustedCertificate entry(const QString& host, int port, const QString& sha256) {
    return {host, port, sha256, QStringLiteral("sha256//a2V5"), QStringLiteral("home server")};
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TrustedCertificates, AreKeptAndMatchedExactly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/trusted_certificates.json"));
    {
        TrustedCertificates trusted(path);
        EXPECT_TRUE(trusted.list().isEmpty());
        EXPECT_FALSE(
            trusted.trust(entry(QStringLiteral("Home.Example"), 9443, FINGERPRINT.toLower())));
        EXPECT_FALSE(trusted.trust(entry(QStringLiteral("home.example"), 9443, FINGERPRINT)));
        EXPECT_EQ(trusted.list().size(), 1);  // the same one, in other case
    }
    TrustedCertificates again(path);
    EXPECT_EQ(TrustedCertificates::in_force(), &again);
    EXPECT_TRUE(again.find(QStringLiteral("home.example"), 9443, FINGERPRINT));
    EXPECT_TRUE(again.find(QStringLiteral("HOME.example"), 9443, FINGERPRINT.toLower()));
    EXPECT_FALSE(again.find(QStringLiteral("home.example"), 443, FINGERPRINT));
    EXPECT_FALSE(again.find(QStringLiteral("other.example"), 9443, FINGERPRINT));
    EXPECT_FALSE(again.find(QStringLiteral("home.example"), 9443, OTHER));
    EXPECT_EQ(again.for_server(QStringLiteral("home.example"), 9443).size(), 1);
    EXPECT_EQ(again.list()[0].subject, "home server");

    QSignalSpy changed(&again, &TrustedCertificates::changed);
    EXPECT_FALSE(again.remove(again.list()[0]));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(TrustedCertificates(path).list().isEmpty());
}

TEST(TrustedCertificates, ADamagedFileTrustsNothingItDoesNotName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trusted_certificates.json"));
    struct Case {
        const char* what;
        QByteArray bytes;
        int kept;
    } cases[] = {
        {"not JSON", "{\"certificates\": [", 0},
        {"not a list", R"({"certificates": {"host": "a"}})", 0},
        {"a short fingerprint",
         R"({"certificates": [{"host": "a", "port": 1, "sha256": "AB:CD", "key": "sha256//x"}]})",
         0},
        {"no key",
         "{\"certificates\": [{\"host\": \"a\", \"port\": 1, \"sha256\": \"" +
             FINGERPRINT.toLatin1() + "\"}]}",
         0},
        {"a port out of range",
         "{\"certificates\": [{\"host\": \"a\", \"port\": 70000, \"sha256\": \"" +
             FINGERPRINT.toLatin1() + "\", \"key\": \"sha256//x\"}]}",
         0},
        {"one good entry beside a bad one",
         "{\"certificates\": [{\"host\": \"a\", \"port\": 1, \"sha256\": \"" +
             FINGERPRINT.toLatin1() + "\", \"key\": \"sha256//x\"}, {\"host\": \"\"}]}",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(path, c.bytes);
        EXPECT_EQ(TrustedCertificates(path).list().size(), c.kept);
    }
}

TEST(TrustedCertificates, AFailedWriteChangesNothing) {
    QTemporaryDir dir;
    // The data folder's place is taken by a file: nothing can be written below it.
    write(dir.filePath(QStringLiteral("data")), "a file");
    TrustedCertificates trusted(dir.filePath(QStringLiteral("data/trusted_certificates.json")));
    QSignalSpy changed(&trusted, &TrustedCertificates::changed);
    const auto problem = trusted.trust(entry(QStringLiteral("home.example"), 9443, FINGERPRINT));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QLatin1String("data"))) << problem->toStdString();
    EXPECT_TRUE(trusted.list().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

// Reset takes the data folder away: the list in force follows the file.
TEST(TrustedCertificates, ReloadFollowsTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trusted_certificates.json"));
    TrustedCertificates trusted(path);
    ASSERT_FALSE(trusted.trust(entry(QStringLiteral("home.example"), 9443, FINGERPRINT)));
    QSignalSpy changed(&trusted, &TrustedCertificates::changed);
    trusted.reload();
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(QFile::remove(path));
    trusted.reload();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(trusted.find(QStringLiteral("home.example"), 9443, FINGERPRINT));
}

TEST(TrustedCertificates, NameAServerAsTheMessagesDo) {
    EXPECT_EQ(host_and_port(QStringLiteral("127.0.0.1"), 9443), "127.0.0.1:9443");
    EXPECT_EQ(host_and_port(QStringLiteral("::1"), 8443), "[::1]:8443");
}

}  // namespace
