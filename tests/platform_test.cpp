#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/printers.h"

namespace {

TEST(DisplayText, CarriageReturnsBecomeLineBreaks)
{
    EXPECT_EQ(Platform::displayText(QStringLiteral("a\rb\r\nc\nd")), QStringLiteral("a\nb\nc\nd"));
}

TEST(ErrorDisplayText, PeriodOnlyAfterACharacterThatSortsAfterIt)
{
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("Floating point division by zero")),
              QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("'' is not a valid floating point value")),
              QStringLiteral("'' is not a valid floating point value."));
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz.")),
              QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz."));
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("x (y)")), QStringLiteral("x (y)")); // ')' < '.'
    EXPECT_EQ(Platform::errorDisplayText(QString()), QString());
}

TEST(ApplicationTitle, FileNameUpToTheFirstPointWithTheRestInLowerCase)
{
    EXPECT_EQ(Platform::applicationTitleFor(QStringLiteral("/usr/bin/lumo")), QStringLiteral("lumo"));
    EXPECT_EQ(Platform::applicationTitleFor(QStringLiteral("C:/Cursos/LUMO.EXE")), QStringLiteral("Lumo"));
    EXPECT_EQ(Platform::applicationTitleFor(QStringLiteral("/opt/my.lumo.bin")), QStringLiteral("my"));
}

class ResolvePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("edison"));
        QDir(m_dir.path()).mkpath(QStringLiteral("aulas"));
        QFile(m_dir.filePath(QStringLiteral("edison/edison.exe"))).open(QIODevice::WriteOnly);
        QFile(m_dir.filePath(QStringLiteral("aulas/aula1.pdf"))).open(QIODevice::WriteOnly);
    }
    QString resolve(const char *path) const
    {
        return Platform::resolvePath(QString::fromUtf8(path), QDir(m_dir.path()));
    }
    QString under(const char *path) const { return m_dir.filePath(QString::fromUtf8(path)); }

    QTemporaryDir m_dir;
};

TEST_F(ResolvePath, BackslashesSeparateFolders)
{
    EXPECT_EQ(resolve("aulas\\aula1.pdf"), under("aulas/aula1.pdf"));
}

TEST_F(ResolvePath, BothSpellingsOfTheSimulatorReachTheSameFile)
{
    EXPECT_EQ(resolve("edison\\EDISON.EXE"), under("edison/edison.exe"));
    EXPECT_EQ(resolve("edison\\edison.exe"), under("edison/edison.exe"));
    EXPECT_EQ(resolve("EDISON\\Edison.Exe"), under("edison/edison.exe"));
}

TEST_F(ResolvePath, AMissingFileKeepsItsName)
{
    EXPECT_EQ(resolve("aulas\\wir2.pdf"), under("aulas/wir2.pdf"));
    EXPECT_EQ(resolve("nada\\X.PDF"), under("nada/X.PDF"));
}

} // namespace
