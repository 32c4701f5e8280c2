#include "platform/start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

namespace Platform {

namespace {

    constexpr const char *runtimeVariable = "XDG_RUNTIME_DIR";

} // namespace

RuntimeFolder::RuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty(runtimeVariable))
        return;
    // QTemporaryDir makes the folder with a unique name, owned by the user, mode 0700.
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lumo-runtime-XXXXXX"));
    if (!folder->isValid())
        return;
    qputenv(runtimeVariable, QFile::encodeName(folder->path()));
    m_folder = std::move(folder);
#endif
}

RuntimeFolder::~RuntimeFolder()
{
    if (m_folder)
        qunsetenv(runtimeVariable);
}

bool loadToolkitTranslation(QCoreApplication &application)
{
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
