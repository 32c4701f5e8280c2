#include "platform/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "platform/paths.h"
#include "platform/text.h"

namespace Platform {

namespace {

    void showBox(QMessageBox::Icon icon, const QString &text)
    {
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        QMessageBox box(icon, applicationTitle(), displayText(text), QMessageBox::Ok, parent);
        box.exec();
    }

} // namespace

Services systemServices()
{
    Services services;
    services.fileExists = [](const QString &path) { return QFileInfo(resolvePath(path)).isFile(); };
    services.openDocument = [](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(resolvePath(path)));
    };
    services.startProgram = [](const QString &commandLine) {
        QProcess::startDetached(resolvePath(commandLine), {}, QDir::currentPath());
    };
    services.showMessage = [](const QString &text) { showBox(QMessageBox::NoIcon, text); };
    services.showError = [](const QString &text) {
        showBox(QMessageBox::Critical, errorDisplayText(text));
    };
    // Read at each use, so a change of the regional settings during the run is taken at once.
    services.decimalSeparator = [] {
        const QString point = QLocale::system().decimalPoint();
        return point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
    };
    return services;
}

} // namespace Platform
