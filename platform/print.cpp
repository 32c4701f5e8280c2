#include "platform/print.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "platform/files.h"
#include "platform/text.h"

namespace Platform {

PrintOutcome printOutcome(const PrintReport &report)
{
    if (!report.accepted)
        return { PrintResult::Cancelled, {} };
    if (!report.outputFile.isEmpty()) {
        const QFileInfo written(report.outputFile);
        if (report.drawn && written.isFile() && written.size() > 0)
            return { PrintResult::Printed, {} };
        return { PrintResult::Failed,
            QStringLiteral("Nada foi impresso: o arquivo %1 não pôde ser escrito (%2).")
                .arg(quoted(written.fileName()),
                    writeFailureCause(inspectWritePlace(report.outputFile),
                        QStringLiteral("a escrita falhou"))) };
    }
    if (report.drawn)
        return { PrintResult::Printed, {} };
    return { PrintResult::Failed,
        report.printerName.isEmpty()
            ? QStringLiteral("Nada foi impresso: a impressora não aceitou o trabalho.")
            : QStringLiteral("Nada foi impresso: a impressora %1 não aceitou o trabalho.")
                  .arg(quoted(report.printerName)) };
}

// The module lies in lib/lumo beside the program's folder, as the HTTP module does.
PrintOutcome printWithDialog(QWidget *parent, const QString &title, const DrawPages &draw)
{
    static QLibrary module(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_print"));
    const auto print = reinterpret_cast<PrintFunction>(module.resolve("lumo_print"));
    PrintReport report;
    if (!print || !print(printInterfaceVersion, parent, title, draw, report)) {
        throw std::runtime_error(QStringLiteral("A impressão não pôde ser iniciada: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    }
    return printOutcome(report);
}

} // namespace Platform
