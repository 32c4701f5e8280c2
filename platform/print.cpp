#include "platform/print.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QLibrary>

namespace Platform {

// The module lies in lib/lumo beside the program's folder, as the HTTP module does.
void printWithDialog(QWidget *parent, const QString &title, const DrawPages &draw)
{
    static QLibrary module(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_print"));
    const auto print = reinterpret_cast<PrintFunction>(module.resolve("lumo_print"));
    if (!print || !print(printInterfaceVersion, parent, title, draw)) {
        throw std::runtime_error(QStringLiteral("A impressão não pôde ser iniciada: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    }
}

} // namespace Platform
