#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/print.h"

// Gives false only for another version of the interfaces; a cancelled dialog prints nothing. A file
// chosen in the dialog is not drawn here: the program writes it whole or not at all
// (Platform::finishPrint), which the printer's own file writing does not.
extern "C" Q_DECL_EXPORT bool lumo_print(int interfaceVersion, QWidget *parent,
    const QString &title, const Platform::DrawPages &draw, Platform::PrintReport &report)
{
    if (interfaceVersion != Platform::printInterfaceVersion)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    report.accepted = dialog.exec() == QDialog::Accepted;
    if (!report.accepted)
        return true;
    report.printerName = printer.printerName();
    report.outputFile = printer.outputFileName();
    if (!report.outputFile.isEmpty()) {
        report.pageLayout = printer.pageLayout();
        report.resolution = printer.resolution();
        return true;
    }
    report.drawn = draw(printer);
    return true;
}
