/*
 * Prints through a module loaded at first use, then turns what its dialog reports into an outcome
 * in the user's words. printWithDialog resolves lumo_print, lets it show the dialog and fill a
 * PrintReport, and hands the report to finishPrint. For a printer the module runs `draw`; for a
 * file chosen in the dialog, finishPrint runs it into a PDF through saveWhole.
 */
#include "platform/print.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QLibrary>
#include <QPageSize>
#include <QPdfWriter>

#include "platform/files.h"
#include "platform/text.h"

namespace Platform {

PrintOutcome finishPrint(const PrintReport &report, const QString &title, const DrawPages &draw)
{
    if (!report.accepted)
        return { PrintResult::Cancelled, {} };
    if (!report.outputFile.isEmpty()) {
        // An invalid layout in the report falls back to A4 portrait with 15 mm on every side.
        const QPageLayout layout = report.pageLayout.isValid()
            ? report.pageLayout
            : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        const std::optional<QString> failure = saveWhole(
            report.outputFile,
            [&](QIODevice &device) {
                QPdfWriter writer(&device);
                writer.setPageLayout(layout);
                // A resolution of 0 or less falls back to 600 dots per inch.
                writer.setResolution(report.resolution > 0 ? report.resolution : 600);
                writer.setTitle(title);
                writer.setCreator(QStringLiteral("lumo"));
                return draw(writer);
            },
            QStringLiteral("a página não pôde ser desenhada"));
        if (!failure)
            return { PrintResult::Printed, {} };
        return { PrintResult::Failed,
            QStringLiteral("Nada foi impresso: o arquivo %1 não pôde ser escrito (%2). Nada foi "
                           "mudado no disco.")
                .arg(quoted(QFileInfo(report.outputFile).fileName()), *failure) };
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
    // Static, so the module is loaded at the first print and kept for the rest of the run.
    static QLibrary module(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_print"));
    const auto print = reinterpret_cast<PrintFunction>(module.resolve("lumo_print"));
    PrintReport report;
    // A missing symbol and a module that refuses this interface version both end here, with the
    // loader's error text.
    if (!print || !print(printInterfaceVersion, parent, title, draw, report)) {
        throw std::runtime_error(QStringLiteral("A impressão não pôde ser iniciada: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    }
    return finishPrint(report, title, draw);
}

} // namespace Platform
