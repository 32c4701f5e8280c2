// The settings file on a real disk: one key's write keeps every other; a file that cannot be read
// is put aside under a name that says so, said once, and never written over; a full disk keeps
// the older file whole; the custom receivers are kept as JSON, however many, and their older form
// (a JSON text inside a text) is still read.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "link/format/receiverformat.h"
#include "platform/settings.h"
#include "tests/support/fakeservices.h"
#include "tests/support/folderfiles.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/smalldisk.h"

#include <sys/stat.h>

namespace {

using TestRows::PrintTo;

QJsonObject parsed(const QString &path)
{
    return QJsonDocument::fromJson(contents(path)).object();
}

// The window's services, with the settings in a file of the test's own.
struct Machine
{
    explicit Machine(const QString &file)
        : path(file)
    {
        services = fake.services();
        Platform::useSettingsFile(services, [this] { return path; });
    }
    QString path;
    FakeServices fake;
    Platform::Services services;
};

std::vector<Link::Receiver> receivers(int count)
{
    std::vector<Link::Receiver> list;
    for (int r = 0; r < count; ++r) {
        Link::Receiver receiver { "Rádio " + std::to_string(r) + " " + std::string(50, 'r'), {} };
        for (std::size_t i = 0; i < Link::receiverMaxRates; ++i)
            receiver.rates.push_back({ "Taxa " + std::to_string(i) + " " + std::string(20, 't'),
                -20.5 - 3 * static_cast<double>(i) });
        list.push_back(receiver);
    }
    return list;
}

class Settings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char *name = "configuracoes.json") const
    {
        return folder.filePath(QString::fromLatin1(name));
    }
    QTemporaryDir folder;
};

// Each key keeps its value, whatever another write changes; keys the program does not know (a
// later version's) stay as they were.
TEST_F(Settings, WritingOneKeyKeepsEveryOther)
{
    put(path(), R"({"futuro": {"a": [1, 2.5, "x"]}, "elevationFolder": "/dados/srtm"})");
    Machine m(path());
    EXPECT_EQ(
        m.services.keepSetting(QStringLiteral("tema"), QStringLiteral("escuro")), std::nullopt);
    EXPECT_EQ(m.services.keepSettingJson(QStringLiteral("receptores"),
                  QString::fromStdString(Link::customReceiversJson(receivers(2)))),
        std::nullopt);
    EXPECT_EQ(m.services.keepSetting(QStringLiteral("elevationFolder"), QStringLiteral("/srtm")),
        std::nullopt);
    const QJsonObject kept = parsed(path());
    EXPECT_EQ(kept.keys(),
        (QStringList { QStringLiteral("elevationFolder"), QStringLiteral("futuro"),
            QStringLiteral("receptores"), QStringLiteral("tema") }));
    EXPECT_EQ(QJsonDocument(kept.value(QStringLiteral("futuro")).toObject())
                  .toJson(QJsonDocument::Compact),
        QByteArray(R"({"a":[1,2.5,"x"]})"));
    EXPECT_EQ(m.services.setting(QStringLiteral("tema")), QStringLiteral("escuro"));
    EXPECT_EQ(m.services.setting(QStringLiteral("elevationFolder")), QStringLiteral("/srtm"));
    EXPECT_EQ(m.services.setting(QStringLiteral("nenhuma")), QString());
    EXPECT_TRUE(m.fake.errors.isEmpty());
    EXPECT_EQ(entries(folder.path()), QStringList { QStringLiteral("configuracoes.json") });
}

// The receivers are JSON in the file, not a text; more of them than the older limit of 1 MiB
// took are written and read back, and a setting written after them keeps them all.
TEST_F(Settings, ManyReceiversAreKeptAsJson)
{
    Machine m(path());
    const std::vector<Link::Receiver> many = receivers(400);
    ASSERT_EQ(m.services.keepSettingJson(QStringLiteral("receptores"),
                  QString::fromStdString(Link::customReceiversJson(many))),
        std::nullopt);
    EXPECT_GT(QFileInfo(path()).size(), 1024 * 1024);
    EXPECT_TRUE(parsed(path()).value(QStringLiteral("receptores")).isArray());
    ASSERT_EQ(m.services.keepSetting(QStringLiteral("elevationFolder"), QStringLiteral("/srtm")),
        std::nullopt);
    Machine later(path());
    const auto read = Link::parseCustomReceivers(
        later.services.setting(QStringLiteral("receptores")).toStdString());
    ASSERT_TRUE(std::holds_alternative<std::vector<Link::Receiver>>(read))
        << std::get<Link::ReceiversFormatError>(read).reason;
    EXPECT_EQ(std::get<std::vector<Link::Receiver>>(read), many);
    EXPECT_TRUE(later.fake.errors.isEmpty());
}

// A file an older lumo wrote, its receivers a JSON text inside a text, is read; the next write
// keeps them as JSON.
TEST_F(Settings, TheOlderFormOfTheReceiversIsRead)
{
    const std::string older =
        "{\n  \"receptores\": [\n    {\n      \"nome\": \"Velho\",\n      "
        "\"taxas\": [{\"taxa\": \"1\", \"sensibilidade\": -90.0}]\n    }\n  ]\n}\n";
    QJsonObject file;
    file.insert(QStringLiteral("receptores"), QString::fromStdString(older));
    put(path(), QJsonDocument(file).toJson());
    Machine m(path());
    const auto read =
        Link::parseCustomReceivers(m.services.setting(QStringLiteral("receptores")).toStdString());
    ASSERT_TRUE(std::holds_alternative<std::vector<Link::Receiver>>(read));
    const std::vector<Link::Receiver> expected { { "Velho", { { "1", -90 } } } };
    EXPECT_EQ(std::get<std::vector<Link::Receiver>>(read), expected);
    ASSERT_EQ(m.services.keepSettingJson(QStringLiteral("receptores"),
                  QString::fromStdString(Link::customReceiversJson(expected))),
        std::nullopt);
    EXPECT_TRUE(parsed(path()).value(QStringLiteral("receptores")).isArray());
}

struct Unreadable
{
    const char *name;
    std::function<void(const QString &path)> make;
    const char *cause;
};

class UnreadableSettings : public Settings, public ::testing::WithParamInterface<Unreadable>
{
};

// A file that cannot be read is put aside, whole, under a name that says so; the user is told
// once, however often the settings are read or written; the settings start empty, and a write
// makes a new file beside the one put aside.
TEST_P(UnreadableSettings, AreKeptAsideAndSaidOnce)
{
    GetParam().make(path());
    const QByteArray before = QFileInfo(path()).isFile() ? contents(path()) : QByteArray();
    Machine m(path());
    EXPECT_EQ(m.services.setting(QStringLiteral("elevationFolder")), QString());
    EXPECT_EQ(m.services.setting(QStringLiteral("receptores")), QString());
    ASSERT_EQ(m.services.keepSetting(QStringLiteral("elevationFolder"), QStringLiteral("/srtm")),
        std::nullopt);
    EXPECT_EQ(m.services.setting(QStringLiteral("elevationFolder")), QStringLiteral("/srtm"));
    EXPECT_EQ(m.fake.errors,
        QStringList { QStringLiteral("O arquivo de configurações \"configuracoes.json\" não pôde "
                                     "ser lido (%1). Ele foi guardado à parte, como "
                                     "\"configuracoes-ilegivel.json\", e as configurações "
                                     "recomeçam vazias.")
                          .arg(QString::fromUtf8(GetParam().cause)) });
    EXPECT_EQ(entries(folder.path()),
        (QStringList {
            QStringLiteral("configuracoes-ilegivel.json"), QStringLiteral("configuracoes.json") }));
    if (!before.isEmpty()) {
        EXPECT_EQ(contents(path("configuracoes-ilegivel.json")), before);
    }
    EXPECT_EQ(parsed(path()).keys(), QStringList { QStringLiteral("elevationFolder") });
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettings,
    ::testing::Values(
        Unreadable { "notJson", [](const QString &p) { put(p, R"({"elevationFolder": "/srtm",)"); },
            "não é um texto JSON válido" },
        Unreadable { "empty", [](const QString &p) { put(p, {}); }, "não é um texto JSON válido" },
        Unreadable {
            "notAnObject", [](const QString &p) { put(p, "[1, 2]"); }, "não traz um objeto JSON" },
        Unreadable { "notUtf8", [](const QString &p) { put(p, "{\"a\": \"\xff\xfe\"}"); },
            "não é um texto JSON válido" },
        Unreadable { "nulInside", [](const QString &p) { put(p, QByteArray("{}\0{", 4)); },
            "não é um texto JSON válido" },
        Unreadable { "tooLarge",
            [](const QString &p) {
                QFile file(p);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_TRUE(file.resize(Platform::settingsMaxBytes + 1)); // sparse
            },
            "passa de 64 MiB" },
        Unreadable { "aFolder", [](const QString &p) { ASSERT_TRUE(QDir().mkdir(p)); },
            "não é um arquivo comum" },
        Unreadable { "aPipe",
            [](const QString &p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
            "não é um arquivo comum" }),
    RowName());

// A second unreadable file does not take the first one's place aside.
TEST_F(Settings, ASecondUnreadableFileIsKeptBesideTheFirst)
{
    put(path(), "first");
    Machine m(path());
    m.services.setting(QStringLiteral("x"));
    put(path(), "second");
    m.services.setting(QStringLiteral("x"));
    EXPECT_EQ(contents(path("configuracoes-ilegivel.json")), QByteArray("first"));
    EXPECT_EQ(contents(path("configuracoes-ilegivel-2.json")), QByteArray("second"));
    ASSERT_EQ(m.fake.errors.size(), 2);
    EXPECT_TRUE(m.fake.errors[1].contains(QStringLiteral("\"configuracoes-ilegivel-2.json\"")));
}

// When the unreadable file cannot even be put aside (a disk that takes no writes), nothing is
// written over it: every write is refused with the reason, and the user is told once.
TEST(SettingsOnASmallDisk, AnUnreadableFileThatCannotBePutAsideIsNeverWrittenOver)
{
    SmallDisk disk("size=256k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path(QStringLiteral("configuracoes.json"));
    put(file, R"({"elevationFolder": "/srtm", "receptores": [)");
    ASSERT_TRUE(disk.remountReadOnly());
    Machine m(file);
    EXPECT_EQ(m.services.setting(QStringLiteral("elevationFolder")), QString());
    EXPECT_EQ(m.services.keepSetting(QStringLiteral("elevationFolder"), QStringLiteral("/x")),
        QStringLiteral("As configurações não foram salvas em \"configuracoes.json\": o arquivo que "
                       "lá está não pôde ser lido, e o lumo não escreve sobre ele."));
    EXPECT_EQ(m.fake.errors,
        QStringList { QStringLiteral(
            "O arquivo de configurações \"configuracoes.json\" não pôde ser lido (não é um texto "
            "JSON válido) nem guardado à parte (o disco só permite leitura). O lumo segue sem ele "
            "e não escreve nele.") });
    EXPECT_EQ(contents(file), QByteArray(R"({"elevationFolder": "/srtm", "receptores": [)"));
}

// A receiver saved on a full disk leaves the older file whole, and says why.
TEST(SettingsOnASmallDisk, AFullDiskKeepsTheOlderFile)
{
    SmallDisk disk("size=256k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path(QStringLiteral("configuracoes.json"));
    Machine m(file);
    ASSERT_EQ(m.services.keepSettingJson(QStringLiteral("receptores"),
                  QString::fromStdString(Link::customReceiversJson(receivers(3)))),
        std::nullopt);
    ASSERT_EQ(m.services.keepSetting(QStringLiteral("elevationFolder"), QStringLiteral("/srtm")),
        std::nullopt);
    const QByteArray older = contents(file);
    ASSERT_TRUE(disk.fillLeaving(4 * 1024));
    EXPECT_EQ(m.services.keepSettingJson(QStringLiteral("receptores"),
                  QString::fromStdString(Link::customReceiversJson(receivers(8)))),
        QStringLiteral("As configurações não foram salvas em \"configuracoes.json\": o disco está "
                       "cheio. O arquivo ficou como estava."));
    EXPECT_EQ(contents(file), older);
    EXPECT_EQ(entries(disk.path({})),
        (QStringList { QStringLiteral("configuracoes.json"), QStringLiteral("filler") }));
    EXPECT_TRUE(m.fake.errors.isEmpty());
}

} // namespace
