// The link file: what it holds, the files it refuses (with the user's message), the separator
// conversion, the size limit and the atomic write.

#include <optional>
#include <variant>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "link/io/linkfile.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"

#include <sys/stat.h>

namespace {

using TestRows::PrintTo;

using Link::LinkFile;

LinkFile catalogueExample()
{
    LinkFile file;
    file.separator = QLatin1Char(',');
    file.distance = QStringLiteral("5");
    file.frequency = QStringLiteral("2,4");
    file.stationA = { QStringLiteral("100"), true, false, QStringLiteral("24"),
        QStringLiteral("LMR400"), QString(), QStringLiteral("10"), true, false,
        QStringLiteral("2") };
    file.stationB = { QStringLiteral("20"), false, true, QStringLiteral("24"),
        QStringLiteral("RGC213"), QString(), QStringLiteral("5"), false, true,
        QStringLiteral("3") };
    return file;
}

std::variant<LinkFile, Link::FileError> parse(const QByteArray &bytes, int maxTextLength = 32767)
{
    return Link::parseLinkFile(bytes, QStringLiteral("x.enlace"), maxTextLength);
}

QString errorOf(const std::variant<LinkFile, Link::FileError> &result)
{
    const auto *error = std::get_if<Link::FileError>(&result);
    return error ? error->message : QStringLiteral("(no error)");
}

// The catalogue example's file text with one piece replaced.
QByteArray exampleWith(const char *from, const char *to)
{
    QByteArray bytes = Link::toJson(catalogueExample());
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        qFatal("no %s in the example", from);
    return bytes.replace(at, qsizetype(qstrlen(from)), to);
}

QByteArray exampleSetting(const char *key, const QJsonValue &value)
{
    QJsonObject root = QJsonDocument::fromJson(Link::toJson(catalogueExample())).object();
    root.insert(QLatin1String(key), value);
    return QJsonDocument(root).toJson();
}

TEST(LinkFile, KeepsEveryTextAndTickAsTyped)
{
    LinkFile odd = catalogueExample();
    odd.separator = QLatin1Char('.');
    odd.distance = QStringLiteral(" 5 ");
    odd.frequency = QString();
    odd.stationA.cableModel = QStringLiteral("Outros");
    odd.stationA.ownAttenuation = QString::fromUtf8("\"27,6\" \\ \xc3\xa7 \t");
    odd.stationA.sparkGapYes = false;
    odd.stationB.milliwatts = true;
    odd.stationB.dbm = false;
    odd.stationB.cableModel = QStringLiteral("lmr");
    odd.stationB.connectors = QString(QChar(0)) + QStringLiteral("3");
    for (const LinkFile &file : { catalogueExample(), odd }) {
        const auto read = parse(Link::toJson(file));
        ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << errorOf(read).toStdString();
        EXPECT_EQ(std::get<LinkFile>(read), file);
    }
}

TEST(LinkFile, IsUtf8JsonWithItsFormatAndVersion)
{
    const QByteArray bytes = Link::toJson(catalogueExample());
    EXPECT_TRUE(bytes.contains("\"format\": \"lumo-enlace\""));
    EXPECT_TRUE(bytes.contains("\"version\": 1"));
    EXPECT_TRUE(bytes.contains("\"decimalSeparator\": \",\""));
    EXPECT_TRUE(bytes.contains("\"frequency\": \"2,4\""));
    EXPECT_TRUE(Link::toJson(
        LinkFile { QLatin1Char(','), QString::fromUtf8("\xc3\xa7"), {}, {},
            {} }).contains("\xc3\xa7"));
    EXPECT_TRUE(bytes.endsWith('\n'));
}

struct BadFile
{
    const char *name;
    QByteArray bytes;
    const char *message; // after "O arquivo "x.enlace" não pode ser aberto: "
};

class BadFiles : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(BadFiles, AreRefusedWithTheirReason)
{
    EXPECT_EQ(errorOf(parse(GetParam().bytes, 40)),
        QStringLiteral("O arquivo \"x.enlace\" não pode ser aberto: ")
            + QString::fromUtf8(GetParam().message) + QLatin1Char('.'));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadFiles,
    ::testing::Values(
        BadFile { "empty", "", "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile {
            "notJson", "distance = 5\n", "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "cutShort", Link::toJson(catalogueExample()).left(100),
            "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "notUtf8", exampleWith("LMR400", "LMR\xff"),
            "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "anArray", "[1, 2]", "não é um enlace do lumo" },
        BadFile {
            "otherFormat", exampleWith("lumo-enlace", "lumo-antena"), "não é um enlace do lumo" },
        BadFile { "laterVersion", exampleWith("\"version\": 1", "\"version\": 2"),
            "é da versão 2 do formato de enlace, e este lumo lê a versão 1" },
        BadFile { "versionAsText", exampleWith("\"version\": 1", "\"version\": \"1\""),
            "é da versão desconhecida do formato de enlace, e este lumo lê a versão 1" },
        BadFile { "missingDistance", exampleWith("\"distance\"", "\"distancia\""),
            "não traz a distância em km (\"distance\")" },
        BadFile { "missingTick", exampleWith("\"sparkGapNo\": false", "\"x\": false"),
            "não traz a marca \"Não\" do centelhador da estação A (\"sparkGapNo\")" },
        BadFile { "missingStation", exampleWith("\"stationB\"", "\"stationC\""),
            "não traz os dados da estação B (\"stationB\")" },
        BadFile { "numberForText", exampleWith("\"frequency\": \"2,4\"", "\"frequency\": 2.4"),
            "traz a frequência em GHz (\"frequency\") que não é um texto" },
        BadFile { "textForTick", exampleWith("\"milliwatts\": true", "\"milliwatts\": \"sim\""),
            "traz a marca \"mW\" da estação A (\"milliwatts\") que não é true nem false" },
        BadFile { "stationNotObject", exampleSetting("stationA", QStringLiteral("A")),
            "traz os dados da estação A (\"stationA\") que não é um grupo de campos" },
        BadFile { "separatorOther",
            exampleWith("\"decimalSeparator\": \",\"", "\"decimalSeparator\": \";\""),
            "traz o separador decimal \";\", que não é \",\" nem \".\"" },
        BadFile { "tooLong",
            exampleWith("\"cableLength\": \"5\"",
                "\"cableLength\": \"12345678901234567890123456789012345678901\""),
            "traz o comprimento do cabo da estação B (\"cableLength\") com 41 caracteres, e a "
            "caixa aceita até 40" },
        BadFile { "bothUnits", exampleWith("\"dbm\": false", "\"dbm\": true"),
            "marca \"mW\" e \"DBm\" ao mesmo tempo na estação A" },
        BadFile { "bothSparkGapAnswers",
            exampleWith("\"sparkGapYes\": false", "\"sparkGapYes\": true"),
            "marca \"Sim\" e \"Não\" ao mesmo tempo na estação B" },
        BadFile { "unknownField", exampleWith("\"distance\"", "\"extra\": 1, \"distance\""),
            "traz um campo que o lumo não conhece, \"extra\"" },
        BadFile { "unknownStationField",
            exampleWith("\"connectors\": \"3\"", "\"connectors\": \"3\", \"pigtail\": \"1\""),
            "traz um campo que o lumo não conhece, \"pigtail\" da estação B" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LinkFile, TextsAsLongAsTheBoxTakesPass)
{
    LinkFile file = catalogueExample();
    file.distance = QString(40, QLatin1Char('9'));
    const auto read = parse(Link::toJson(file), 40);
    ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << errorOf(read).toStdString();
    EXPECT_EQ(std::get<LinkFile>(read).distance, file.distance);
}

struct SeparatorRow
{
    const char *name;
    const char *typed; // with the file's separator
    char from;
    char to;
    const char *expected;
};

class Separators : public ::testing::TestWithParam<SeparatorRow>
{
};

// Only a text that reads as a number with the file's separator changes, and only its separator.
TEST_P(Separators, ChangeInNumberTextsOnly)
{
    const SeparatorRow &row = GetParam();
    LinkFile file;
    file.separator = QLatin1Char(row.from);
    const QString typed = QString::fromUtf8(row.typed);
    file.distance = file.frequency = typed;
    for (Link::StationFile *s : { &file.stationA, &file.stationB })
        s->power = s->antennaGain = s->ownAttenuation = s->cableLength = s->connectors = typed;
    file.stationA.cableModel = file.stationB.cableModel = typed;

    const LinkFile converted = Link::withSeparator(file, QLatin1Char(row.to));
    const QString expected = QString::fromUtf8(row.expected);
    EXPECT_EQ(converted.separator, QLatin1Char(row.to));
    for (const QString &text : { converted.distance, converted.frequency })
        EXPECT_EQ(text, expected);
    for (const Link::StationFile &s : { converted.stationA, converted.stationB }) {
        for (const QString &text :
            { s.power, s.antennaGain, s.ownAttenuation, s.cableLength, s.connectors })
            EXPECT_EQ(text, expected);
        EXPECT_EQ(s.cableModel, typed) << "a cable model is no number";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Separators,
    ::testing::Values(SeparatorRow { "commaToPoint", "2,4", ',', '.', "2.4" },
        SeparatorRow { "pointToComma", "5.8", '.', ',', "5,8" },
        SeparatorRow { "withBlanksAndSign", " -0,5 ", ',', '.', " -0.5 " },
        SeparatorRow { "exponent", "1,5E3", ',', '.', "1.5E3" },
        SeparatorRow { "tooLargeForADouble", "1,5E500", ',', '.', "1.5E500" },
        SeparatorRow { "loneSeparator", ",", ',', '.', "." },
        SeparatorRow { "wholeNumber", "5", ',', '.', "5" },
        SeparatorRow { "sameSeparator", "2,4", ',', ',', "2,4" },
        SeparatorRow { "notANumber", "2,4,5", ',', '.', "2,4,5" },
        SeparatorRow { "otherSeparatorInside", "1.000,5", ',', '.', "1.000,5" },
        SeparatorRow { "pointOnCommaFile", "2.4", ',', '.', "2.4" },
        SeparatorRow { "words", "CF 1,5", ',', '.', "CF 1,5" },
        SeparatorRow { "empty", "", ',', '.', "" }),
    [](const auto &row) { return std::string(row.param.name); });

class Files : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QStringList entries() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
};

TEST_F(Files, WrittenAndReadBack)
{
    const QString file = path("link.enlace");
    EXPECT_FALSE(Link::writeLinkFile(file, Link::toJson(catalogueExample())));
    const auto read = Link::readLinkFile(file, 32767);
    ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << errorOf(read).toStdString();
    EXPECT_EQ(std::get<LinkFile>(read), catalogueExample());
}

// A file up to 1 MiB is read (blanks may pad JSON); one byte more is refused, and a file far
// larger or one with no end (a device, a pipe) is refused before it is read.
TEST_F(Files, AboveOneMebibyteOrNotAPlainFileIsRefusedUnread)
{
    QByteArray padded = Link::toJson(catalogueExample());
    padded.append(QByteArray(Link::linkFileMaxBytes - padded.size(), ' '));
    put(path("full.enlace"), padded);
    EXPECT_TRUE(std::holds_alternative<LinkFile>(Link::readLinkFile(path("full.enlace"), 32767)));

    put(path("over.enlace"), padded + ' ');
    const QString tooLarge =
        QStringLiteral("tem mais de 1 MiB, e um enlace do lumo tem poucos KiB");
    EXPECT_EQ(errorOf(Link::readLinkFile(path("over.enlace"), 32767)),
        QStringLiteral("O arquivo \"over.enlace\" não pode ser aberto: ") + tooLarge
            + QLatin1Char('.'));

    {
        QFile huge(path("huge.enlace"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(64) * 1024 * 1024 * 1024)); // sparse: takes no disk
    }
    EXPECT_TRUE(errorOf(Link::readLinkFile(path("huge.enlace"), 32767)).contains(tooLarge));

    ASSERT_EQ(mkfifo(path("pipe.enlace").toLocal8Bit().constData(), 0600), 0);
    const QString notPlain = QStringLiteral("não é um arquivo comum");
    EXPECT_TRUE(errorOf(Link::readLinkFile(path("pipe.enlace"), 32767)).contains(notPlain));
    EXPECT_TRUE(errorOf(Link::readLinkFile(QStringLiteral("/dev/zero"), 32767)).contains(notPlain));
    EXPECT_TRUE(errorOf(Link::readLinkFile(folder.path(), 32767)).contains(notPlain));
    EXPECT_EQ(errorOf(Link::readLinkFile(path("none.enlace"), 32767)),
        QStringLiteral("O arquivo \"none.enlace\" não pode ser aberto: ele não existe."));
}

// A write that fails halfway leaves the old file whole under its name, and no piece beside it.
TEST_F(Files, AFailedWriteLeavesTheOldFile)
{
    const QString file = path("link.enlace");
    put(file, "the old link\n");
    const auto halfway = [](QSaveFile &out, const QByteArray &bytes) -> qint64 {
        out.write(bytes.left(bytes.size() / 2));
        out.flush();
        return -1;
    };
    const std::optional<Link::FileError> error =
        Link::writeLinkFile(file, Link::toJson(catalogueExample()), halfway);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message,
        QStringLiteral("O enlace não foi salvo em \"link.enlace\": a escrita falhou (o disco pode "
                       "estar cheio). Nada foi mudado no disco."));
    EXPECT_EQ(contents(file), "the old link\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("link.enlace") });
}

// A folder lumo cannot write into leaves the old file as it was: the temporary file fails to
// open (injected, since root writes into read-only folders), and, for a user who is not root, the
// folder made read-only.
TEST_F(Files, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    const QString file = path("link.enlace");
    put(file, "the old link\n");
    const QString refused =
        QStringLiteral("O enlace não foi salvo em \"link.enlace\": o lumo não pode escrever nessa "
                       "pasta. Nada foi mudado no disco.");
    const auto openFails = [](QSaveFile &) { return false; };
    std::optional<Link::FileError> error =
        Link::writeLinkFile(file, Link::toJson(catalogueExample()), {}, openFails);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, refused);
    EXPECT_EQ(contents(file), "the old link\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("link.enlace") });

    ASSERT_EQ(chmod(folder.path().toLocal8Bit().constData(), 0555), 0);
    QFile probe(path("probe"));
    if (!probe.open(QIODevice::WriteOnly)) {
        error = Link::writeLinkFile(file, Link::toJson(catalogueExample()));
        EXPECT_EQ(error ? error->message : QStringLiteral("(no error)"), refused);
        EXPECT_EQ(contents(file), "the old link\n");
    }
    probe.remove();
    chmod(folder.path().toLocal8Bit().constData(), 0700);
}

} // namespace
