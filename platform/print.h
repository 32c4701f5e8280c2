#pragma once

// Printing through the system's print dialog, apart from the toolkit's print library: that library
// (and the CUPS client it pulls in) would load at every start for a dialog few runs open, so the
// program loads it at the first "Imprimir…" through the module lumo_print (platform/print/).

#include <QPageLayout>
#include <QString>

#include "platform/services.h"

class QWidget;

namespace Platform {

// What the print dialog and the drawing came to: whether the user accepted the dialog, whether
// every page was drawn on the printer and its painting ended well, the printer chosen and, when
// printing into a file, that file and the page and resolution chosen for it (the module draws
// nothing into a file: finishPrint does).
struct PrintReport
{
    bool accepted = false;
    bool drawn = false;
    QString printerName;
    QString outputFile;
    QPageLayout pageLayout; // A4 with 15 mm margins when none is given
    int resolution = 0; // dots per inch; 600 when none is given
};

// Ends what the dialog began. Into a file, the pages are drawn as a PDF written as "Exportar PDF…"
// writes one (Platform::saveWhole): into a temporary file beside it, which takes the file's name
// only once every byte has reached the disk, so a full disk leaves the older file whole. The
// outcome in the user's words: a file that could not be written names its cause, a printer that
// did not take the job names the printer.
PrintOutcome finishPrint(const PrintReport &report, const QString &title, const DrawPages &draw);

// Shows the print dialog over `parent` for an A4 document; when the user accepts it, `draw` draws
// the pages on the chosen printer. Throws std::runtime_error with the user's text when the module
// cannot be loaded.
PrintOutcome printWithDialog(QWidget *parent, const QString &title, const DrawPages &draw);

// What the module exports under the name lumo_print, for this version of the interfaces.
inline constexpr int printInterfaceVersion = 3;
using PrintFunction = bool (*)(int interfaceVersion, QWidget *parent, const QString &title,
    const DrawPages &draw, PrintReport &report);

} // namespace Platform
