// What the program's start sets up around the toolkit: its own dialogs in Portuguese, and a
// private runtime folder when the session names none.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/start.h"
#include "tests/support/printers.h"

#include <unistd.h>

namespace {

// Removes the '&' that marks a shortcut letter, so "&Salvar" compares as "Salvar". A missing
// button gives a text that no expectation matches.
QString buttonText(const QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    const QPushButton *button = box->button(which);
    return button ? button->text().remove(QLatin1Char('&')) : QStringLiteral("(no button)");
}

TEST(ToolkitTexts, TheSaveDialogOfADownloadSpeaksPortuguese)
{
    // Stops the test at once when the Portuguese translation can't be loaded, since every check
    // below depends on it.
    ASSERT_TRUE(Platform::loadToolkitTranslation(*QCoreApplication::instance()))
        << "qtbase_pt_BR.qm not found (Debian: qt6-translations-l10n)";
    // The dialog the browser opens to save a download, drawn by the toolkit.
    QFileDialog dialog(nullptr, QStringLiteral("Salvar como"));
    // Uses the toolkit's own dialog instead of the platform's, so that its button box exists as a
    // child widget to be found.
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
    // Keeps warnings, criticals and fatals in the list the fixture points to. Debug and info
    // messages are dropped, and nothing is kept while no fixture has set the list.
    if (warnings && type != QtDebugMsg && type != QtInfoMsg)
        *warnings << message;
}

class RuntimeFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the value and whether it was set are saved, because TearDown must put back an unset
        // variable as unset and not as empty.
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        m_wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        // A temporary folder of the test's own, so that tests running at the same time never
        // share the user's runtime folder.
        ASSERT_TRUE(m_temporary.isValid());
        m_savedTemporary = qgetenv("TMPDIR");
        m_temporaryWasSet = qEnvironmentVariableIsSet("TMPDIR");
        // As own() shows, the folder is expected under TMPDIR, so pointing TMPDIR here keeps what
        // the tests create inside the temporary folder, which is removed along with it.
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
        warnings = &m_warnings;
        // The previous handler is kept, to be put back in TearDown.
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
        if (m_temporaryWasSet)
            qputenv("TMPDIR", m_savedTemporary);
        else
            qunsetenv("TMPDIR");
    }

    // The path expected for the private folder: inside the test's temporary folder, named with the
    // user's numeric id.
    QString own() const
    {
        return m_temporary.path() + QStringLiteral("/lumo-runtime-%1").arg(::getuid());
    }

    QStringList m_warnings;

private:
    QTemporaryDir m_temporary;
    QByteArray m_saved;
    QByteArray m_savedTemporary;
    bool m_wasSet = false;
    bool m_temporaryWasSet = false;
    QtMessageHandler m_previousHandler = nullptr;
};

// A folder of this user's that no one else may enter.
void expectPrivate(const QString &path)
{
    const QFileInfo info(path);
    EXPECT_TRUE(info.isDir()) << path.toStdString();
    EXPECT_FALSE(info.isSymLink());
    // Private means a real directory, not a link, owned by this user, with no permission bit set
    // for group or others.
    EXPECT_EQ(info.ownerId(), ::getuid());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFile::Permissions());
}

TEST_F(RuntimeFolder, IsTheUsersOwnPrivateFolderWhenTheSessionGivesNone)
{
    const QString own = this->own();
    // An empty variable and an unset one both name no folder, so each case is run.
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        if (empty)
            qputenv("XDG_RUNTIME_DIR", QByteArray());
        else
            qunsetenv("XDG_RUNTIME_DIR");
        {
            const Platform::RuntimeFolder folder;
            // While the folder object lives, both the variable and the toolkit's runtime location
            // point at the private folder.
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), own);
            expectPrivate(own);
            EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), own);
        }
        EXPECT_TRUE(QFileInfo(own).isDir()) << "kept for the next run";
        // Once the object goes, the folder stays and the variable names none again.
        // qEnvironmentVariableIsEmpty holds for both unset and empty.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    }
    EXPECT_EQ(m_warnings, QStringList());
}

TEST_F(RuntimeFolder, AnotherPrivateOneServesWhenTheOwnNameIsTaken)
{
    const QString own = this->own();
    QDir().mkdir(own);
    const QFile::Permissions before = QFileInfo(own).permissions();
    // Others may enter it: not private, so not used, and not changed.
    ASSERT_TRUE(QFile::setPermissions(own, before | QFile::ReadOther | QFile::ExeOther));
    qunsetenv("XDG_RUNTIME_DIR");
    QString used;
    {
        const Platform::RuntimeFolder folder;
        used = qEnvironmentVariable("XDG_RUNTIME_DIR");
        EXPECT_NE(used, own);
        expectPrivate(used);
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), used);
    }
    // A folder made in place of the own one is removed when the object goes.
    EXPECT_FALSE(QFileInfo::exists(used)) << "left behind: " << used.toStdString();
    EXPECT_TRUE(QFileInfo(own).permissions().testFlag(QFile::ReadOther));
    QFile::setPermissions(own, before);
    EXPECT_EQ(m_warnings, QStringList());
}

TEST_F(RuntimeFolder, TheSessionsOwnIsKept)
{
    const QByteArray own = QFile::encodeName(this->own());
    // A folder the session names is taken as it is and left set afterwards, whether or not it
    // exists.
    qputenv("XDG_RUNTIME_DIR", own);
    {
        const Platform::RuntimeFolder folder;
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
    }
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
}

} // namespace
