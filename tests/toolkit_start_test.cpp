// What the program's start sets up around the toolkit: its own dialogs in Portuguese, and a
// private runtime folder when the session names none.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/start.h"
#include "tests/support/printers.h"

#include <unistd.h>

namespace {

QString buttonText(const QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    const QPushButton *button = box->button(which);
    return button ? button->text().remove(QLatin1Char('&')) : QStringLiteral("(no button)");
}

TEST(ToolkitTexts, TheSaveDialogOfADownloadSpeaksPortuguese)
{
    ASSERT_TRUE(Platform::loadToolkitTranslation(*QCoreApplication::instance()))
        << "qtbase_pt_BR.qm not found (Debian: qt6-translations-l10n)";
    // The dialog the browser opens to save a download, drawn by the toolkit.
    QFileDialog dialog(nullptr, QStringLiteral("Salvar como"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttonText(buttons, QDialogButtonBox::Save), QStringLiteral("Salvar"));
    EXPECT_EQ(buttonText(buttons, QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
}

// Warnings the toolkit writes while a test runs.
QStringList *warnings = nullptr;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (warnings && type != QtDebugMsg && type != QtInfoMsg)
        *warnings << message;
}

class RuntimeFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        m_wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        warnings = &m_warnings;
        m_previousHandler = qInstallMessageHandler(collectWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        warnings = nullptr;
        if (m_wasSet)
            qputenv("XDG_RUNTIME_DIR", m_saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QStringList m_warnings;

private:
    QByteArray m_saved;
    bool m_wasSet = false;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(RuntimeFolder, IsMadePrivateForTheRunWhenTheSessionGivesNone)
{
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        if (empty)
            qputenv("XDG_RUNTIME_DIR", QByteArray());
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QString made;
        {
            const Platform::RuntimeFolder folder;
            made = qEnvironmentVariable("XDG_RUNTIME_DIR");
            ASSERT_FALSE(made.isEmpty());
            const QFileInfo info(made);
            EXPECT_TRUE(info.isDir());
            EXPECT_FALSE(info.isSymLink());
            EXPECT_EQ(info.ownerId(), ::getuid());
            // Only its owner may enter it (the "user" flags repeat the owner's for us).
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            EXPECT_EQ(info.permissions() & others, QFile::Permissions());
            EXPECT_TRUE(info.permissions().testFlags(
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), made);
        }
        EXPECT_FALSE(QFileInfo::exists(made)) << "left behind: " << made.toStdString();
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    }
    EXPECT_EQ(m_warnings, QStringList());
}

TEST_F(RuntimeFolder, TheSessionsOwnIsKept)
{
    const QByteArray own = QFile::encodeName(QDir::tempPath());
    qputenv("XDG_RUNTIME_DIR", own);
    {
        const Platform::RuntimeFolder folder;
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
    }
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
}

} // namespace
