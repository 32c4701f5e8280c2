/*
 * Sets up what the toolkit needs around its start: RuntimeFolder fills in XDG_RUNTIME_DIR for its
 * own lifetime when the session gives none, and loadToolkitTranslation installs the toolkit's
 * Brazilian Portuguese texts.
 */
#include "platform/start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

    constexpr const char *runtimeVariable = "XDG_RUNTIME_DIR";

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // A folder (not a link to one) of this user's that no one else may enter.
    bool isPrivateFolder(const QString &path)
    {
        struct stat status
        {
        };
        // lstat does not follow links, so a link to a private folder fails the test.
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
            && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    }
#endif

} // namespace

RuntimeFolder::RuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty(runtimeVariable))
        return;
    const QString own = QDir::tempPath() + QStringLiteral("/lumo-runtime-%1").arg(::getuid());
    if (!isPrivateFolder(own))
        QDir().mkdir(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString folder = own;
    // Checked again because mkdir may have failed, or the name may be a file, a link, another
    // user's folder or one open to others.
    if (!isPrivateFolder(own)) {
        // QTemporaryDir makes its folder with a unique name, owned by the user, mode 0700.
        m_temporary = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QStringLiteral("/lumo-runtime-XXXXXX"));
        // No folder could be made: the variable stays unset and m_named stays false, so the
        // destructor leaves it alone.
        if (!m_temporary->isValid())
            return;
        folder = m_temporary->path();
    }
    qputenv(runtimeVariable, QFile::encodeName(folder));
    m_named = true;
#endif
}

RuntimeFolder::~RuntimeFolder()
{
    if (m_named)
        qunsetenv(runtimeVariable);
}

bool loadToolkitTranslation(QCoreApplication &application)
{
    // Parented to the application, so an installed translator lives as long as it; the toolkit's
    // folder is tried first.
    auto *translator = new QTranslator(&application);
    const QString file = QStringLiteral("qtbase_pt_BR");
    for (const QString &folder : { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
             QCoreApplication::applicationDirPath() + QStringLiteral("/translations") }) {
        if (translator->load(file, folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

} // namespace Platform
