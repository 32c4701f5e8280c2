// The link file and its PDF on a real disk: a file is read back as written; what is not a plain
// file within the limit is refused unread, without waiting on a pipe; a write that cannot reach
// the disk leaves the older file as it was and names its cause: a full disk (with a new file
// smaller and larger than the file's write buffer), a disk with no inode left, a read-only disk, a
// missing folder, a folder bearing the name, and, for a user who is not root, a read-only folder,
// a read-only file and a file that cannot be read.

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "link/format/linkfile.h"
#include "link/model/computation.h"
#include "link/paper/linkreport.h"
#include "tests/support/fifo.h"
#include "tests/support/folderfiles.h"
#include "tests/support/linkinputs.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/smalldisk.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Link::LinkFile;
using TestRows::PrintTo;

LinkFile catalogueFile()
{
    return { ',', catalogueExample(), {}, {} };
}

// The catalogue example with a terrain table long enough for its file to take about `bytes`.
LinkFile fileOfAbout(qint64 bytes, char fill)
{
    LinkFile file = catalogueFile();
    const auto base = static_cast<qint64>(Link::toJson(file).size());
    file.ground.table = std::string(static_cast<std::size_t>(bytes - base), fill);
    return file;
}

QString errorOf(const std::variant<LinkFile, Link::FileError> &result)
{
    const auto *error = std::get_if<Link::FileError>(&result);
    return error ? error->message : QStringLiteral("(no error)");
}

QString errorOf(const std::optional<Link::FileError> &error)
{
    return error ? error->message : QStringLiteral("(no error)");
}

// The file holds exactly `bytes`; a failure tells the sizes rather than the bytes.
::testing::AssertionResult holds(const QString &path, const QByteArray &bytes)
{
    const QByteArray now = contents(path);
    if (now == bytes)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path.toStdString() << " holds " << now.size()
                                         << " bytes, not the " << bytes.size() << " expected";
}

QString notSaved(const char *cause)
{
    return QStringLiteral(
        "O enlace não foi salvo em \"link.enlace\": %1. Nada foi mudado no disco.")
        .arg(QString::fromUtf8(cause));
}

class Files : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(Files, WrittenAndReadBack)
{
    const QString file = path("link.enlace");
    EXPECT_EQ(errorOf(Link::writeLinkFile(file, catalogueFile())), QStringLiteral("(no error)"));
    const auto read = Link::readLinkFile(file);
    ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << errorOf(read).toStdString();
    EXPECT_EQ(std::get<LinkFile>(read), catalogueFile());
    EXPECT_EQ(entries(folder.path()), QStringList { QStringLiteral("link.enlace") });
}

// A file up to the limit is read (blanks may pad JSON); one byte more is refused, and a file far
// larger or one with no end (a device, a pipe with no writer) is refused before anything is read,
// at once.
TEST_F(Files, AboveTheLimitOrNotAPlainFileIsRefusedUnread)
{
    QByteArray padded = QByteArray::fromStdString(Link::toJson(catalogueFile()));
    padded.append(QByteArray(qint64(Link::linkFileMaxBytes) - padded.size(), ' '));
    put(path("full.enlace"), padded);
    EXPECT_TRUE(std::holds_alternative<LinkFile>(Link::readLinkFile(path("full.enlace"))));

    put(path("over.enlace"), padded + ' ');
    const QString tooLarge =
        QStringLiteral("tem mais de 4 MiB, mais do que um enlace do lumo pode ter");
    EXPECT_EQ(errorOf(Link::readLinkFile(path("over.enlace"))),
        QStringLiteral("O arquivo \"over.enlace\" não pode ser aberto: ") + tooLarge
            + QLatin1Char('.'));
    {
        QFile huge(path("huge.enlace"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(64) * 1024 * 1024 * 1024)); // sparse: takes no disk
    }
    EXPECT_TRUE(errorOf(Link::readLinkFile(path("huge.enlace"))).contains(tooLarge));

    Fifo pipe(path("pipe.enlace"), QByteArray::fromStdString(Link::toJson(catalogueFile())));
    ASSERT_TRUE(pipe.isValid());
    const QString notPlain = QStringLiteral("não é um arquivo comum");
    EXPECT_TRUE(errorOf(Link::readLinkFile(path("pipe.enlace"))).contains(notPlain));
    EXPECT_TRUE(pipe.unread()) << "the pipe was read";
    EXPECT_TRUE(errorOf(Link::readLinkFile(QStringLiteral("/dev/zero"))).contains(notPlain));
    EXPECT_TRUE(errorOf(Link::readLinkFile(folder.path())).contains(notPlain));
    EXPECT_EQ(errorOf(Link::readLinkFile(path("none.enlace"))),
        QStringLiteral("O arquivo \"none.enlace\" não pode ser aberto: ele não existe."));
}

// Every file written opens again: a text longer than its box takes is refused before anything is
// written, and the older file stays.
TEST_F(Files, ATextOverItsLimitIsNotWritten)
{
    const QString file = path("link.enlace");
    ASSERT_EQ(errorOf(Link::writeLinkFile(file, catalogueFile())), QStringLiteral("(no error)"));
    const QByteArray older = contents(file);
    LinkFile over = catalogueFile();
    over.ground.table = std::string(Link::tableMaxLength + 1, '0');
    EXPECT_EQ(errorOf(Link::writeLinkFile(file, over)),
        notSaved("a tabela do terreno está com 65537 caracteres, e a caixa aceita até 65536"));
    EXPECT_TRUE(holds(file, older));
    EXPECT_EQ(entries(folder.path()), QStringList { QStringLiteral("link.enlace") });
}

// Crafted files within the size limit: a NUL byte and a second file after the closing brace, and
// 350 000 unknown fields in 4 MiB, refused at the first fields beyond what a link has.
TEST_F(Files, CraftedFilesAreRefused)
{
    const QByteArray link = QByteArray::fromStdString(Link::toJson(catalogueFile()));
    put(path("nul.enlace"), link + QByteArray("\0", 1) + link);
    EXPECT_EQ(errorOf(Link::readLinkFile(path("nul.enlace"))),
        QStringLiteral("O arquivo \"nul.enlace\" não pode ser aberto: não é um enlace do lumo "
                       "(traz um caractere nulo)."));
    QByteArray keys = "{\"format\": \"lumo-enlace\", \"version\": 3";
    for (int i = 0; i < 350000; ++i)
        keys += ",\"k" + QByteArray::number(i) + "\":0";
    keys += "}";
    ASSERT_LE(keys.size(), qint64(Link::linkFileMaxBytes));
    ASSERT_GT(keys.size(), qint64(3) * 1024 * 1024);
    put(path("keys.enlace"), keys);
    EXPECT_EQ(errorOf(Link::readLinkFile(path("keys.enlace"))),
        QStringLiteral("O arquivo \"keys.enlace\" não pode ser aberto: traz mais de 64 campos no "
                       "enlace, mais do que um enlace do lumo tem."));
}

TEST_F(Files, AMissingFolderOrAFolderOfThatNameIsNamed)
{
    EXPECT_EQ(errorOf(Link::writeLinkFile(path("missing/link.enlace"), catalogueFile())),
        notSaved("a pasta onde ele iria não existe"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("link.enlace")));
    EXPECT_EQ(errorOf(Link::writeLinkFile(path("link.enlace"), catalogueFile())),
        notSaved("já existe uma pasta com esse nome"));
    EXPECT_EQ(entries(folder.path()), QStringList { QStringLiteral("link.enlace") });
}

struct FullDisk
{
    const char *name;
    qint64 newBytes; // the new link's size
    qint64 bytesLeft; // what the disk has free when it is saved
};

class OnAFullDisk : public ::testing::TestWithParam<FullDisk>
{
};

// The file's buffer holds 16 KiB: a new link smaller than that fails only when the buffer goes to
// the disk, one larger already in the middle of the writing. Either way the older file stays.
TEST_P(OnAFullDisk, SavingKeepsTheOlderFile)
{
    SmallDisk disk("size=256k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path(QStringLiteral("link.enlace"));
    ASSERT_EQ(errorOf(Link::writeLinkFile(file, fileOfAbout(12 * 1024, 'o'))),
        QStringLiteral("(no error)"));
    const QByteArray older = contents(file);
    ASSERT_TRUE(disk.fillLeaving(GetParam().bytesLeft));

    EXPECT_EQ(errorOf(Link::writeLinkFile(file, fileOfAbout(GetParam().newBytes, 'n'))),
        notSaved("o disco está cheio"));
    EXPECT_TRUE(holds(file, older));
    EXPECT_EQ(entries(disk.path({})),
        (QStringList { QStringLiteral("filler"), QStringLiteral("link.enlace") }));
}

INSTANTIATE_TEST_SUITE_P(Rows, OnAFullDisk,
    ::testing::Values(FullDisk { "smallerThanTheBuffer", 12 * 1024, 8 * 1024 },
        FullDisk { "largerThanTheBuffer", 40 * 1024, 8 * 1024 },
        FullDisk { "nothingFree", 12 * 1024, 0 }),
    RowName());

TEST(OnASmallDisk, NoInodeLeftIsNamed)
{
    SmallDisk disk("size=256k,nr_inodes=16");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path(QStringLiteral("link.enlace"));
    ASSERT_EQ(errorOf(Link::writeLinkFile(file, catalogueFile())), QStringLiteral("(no error)"));
    const QByteArray older = contents(file);
    disk.useEveryInode();
    LinkFile newer = catalogueFile();
    newer.inputs.distanceText = "50";
    EXPECT_EQ(errorOf(Link::writeLinkFile(file, newer)),
        notSaved("o disco não tem lugar para mais nenhum arquivo"));
    EXPECT_TRUE(holds(file, older));
}

TEST(OnASmallDisk, AReadOnlyDiskIsNamed)
{
    SmallDisk disk("size=256k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path(QStringLiteral("link.enlace"));
    ASSERT_EQ(errorOf(Link::writeLinkFile(file, catalogueFile())), QStringLiteral("(no error)"));
    const QByteArray older = contents(file);
    ASSERT_TRUE(disk.remountReadOnly());
    EXPECT_EQ(errorOf(Link::writeLinkFile(file, fileOfAbout(2048, 'n'))),
        notSaved("o disco só permite leitura"));
    EXPECT_TRUE(holds(file, older));
}

Link::Computation catalogueComputation()
{
    Link::Computation c;
    c.inputs = catalogueExample();
    c.stations = Link::computeStations(c.inputs, ',');
    c.path = Link::computePath(
        c.stations.distanceKm, c.stations.frequencyGhz, c.stations.stationA, c.stations.stationB);
    c.analysis = Link::analyseLink(c.stations, c.path);
    return c;
}

TEST(OnASmallDisk, APdfOnAFullDiskKeepsTheOlderOne)
{
    SmallDisk disk("size=512k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString pdf = disk.path(QStringLiteral("link.pdf"));
    const Link::ReportPage page =
        Link::reportPageOf(catalogueComputation(), QStringLiteral("14/12/2026 10:00"));
    ASSERT_FALSE(Link::writeReportPdf(pdf, page));
    const QByteArray older = contents(pdf);
    ASSERT_GT(older.size(), 16 * 1024);
    ASSERT_TRUE(disk.fillLeaving(8 * 1024));
    const std::optional<Link::FileError> error = Link::writeReportPdf(pdf, page);
    EXPECT_EQ(error ? error->message : QStringLiteral("(no error)"),
        QStringLiteral(
            "O PDF não foi salvo em \"link.pdf\": o disco está cheio. Nada foi mudado no "
            "disco."));
    EXPECT_TRUE(holds(pdf, older));
}

// What `action` gives when run as a user who is not root: in a child process as the user nobody
// when this test runs as root, or here. None when the child could not become that user.
std::optional<QString> asUnprivileged(const std::function<QString()> &action)
{
    if (geteuid() != 0)
        return action();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const QByteArray said = action().toUtf8();
        const bool written =
            write(pipeEnds[1], said.constData(), static_cast<std::size_t>(said.size()))
            == said.size();
        _exit(written ? 0 : 3);
    }
    close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(said);
}

TEST_F(Files, ForAUserWhoIsNotRootPermissionsAreNamed)
{
    // Folders every user may pass through: one closed to writing, one open with a protected file
    // and an unreadable one.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    QDir(folder.path()).mkdir(QStringLiteral("closed"));
    QDir(folder.path()).mkdir(QStringLiteral("open"));
    put(path("closed/link.enlace"), "the old link\n");
    put(path("open/link.enlace"), "the old link\n");
    put(path("open/secret.enlace"), QByteArray::fromStdString(Link::toJson(catalogueFile())));
    ASSERT_EQ(chmod(QFile::encodeName(path("closed")).constData(), 0555), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path("open/link.enlace")).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path("open/secret.enlace")).constData(), 0000), 0);

    const std::optional<QString> said = asUnprivileged([this] {
        return QStringList { errorOf(
                                 Link::writeLinkFile(path("closed/link.enlace"), catalogueFile())),
            errorOf(Link::writeLinkFile(path("open/link.enlace"), catalogueFile())),
            errorOf(Link::readLinkFile(path("open/secret.enlace"))) }
            .join(QLatin1Char('\n'));
    });
    EXPECT_EQ(said,
        QStringList(
            { notSaved("o lumo não tem permissão para escrever nessa pasta"),
                notSaved("o arquivo que já existe com esse nome está protegido contra escrita"),
                QStringLiteral("O arquivo \"secret.enlace\" não pode ser aberto: o lumo não "
                               "tem permissão para lê-lo.") })
            .join(QLatin1Char('\n')));
    EXPECT_TRUE(holds(path("closed/link.enlace"), "the old link\n"));
    EXPECT_TRUE(holds(path("open/link.enlace"), "the old link\n"));
    chmod(QFile::encodeName(path("closed")).constData(), 0700);
}

} // namespace
