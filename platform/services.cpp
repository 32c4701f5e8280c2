/*
 * Builds the windows' desktop services as callables over the toolkit's dialogs, message boxes,
 * process start and URL opening. Each relative path or command line goes through resolvePath
 * against the current directory first. Boxes and file dialogs open over dialogParent, looked up
 * anew at each call, and show their text after displayText. useSettingsFile copies showError as it
 * stands when called, so showError must be assigned before it.
 */
#include "platform/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "platform/elevation.h"
#include "platform/paths.h"
#include "platform/print.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace Platform {

namespace {

    // A dialog opens over the modal window in front, or else over the active window.
    QWidget *dialogParent()
    {
        // The modal window in front wins, so a box asked from within a dialog opens over that
        // dialog.
        QWidget *parent = QApplication::activeModalWidget();
        return parent ? parent : QApplication::activeWindow();
    }

    // Plain text: a message may quote a file's or a page's text, which must never read as markup.
    void showBox(QMessageBox::Icon icon, const QString &text)
    {
        QMessageBox box(
            icon, applicationTitle(), displayText(text), QMessageBox::Ok, dialogParent());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    int ask(const Question &question)
    {
        QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(question.text),
            QMessageBox::NoButton, dialogParent());
        box.setTextFormat(Qt::PlainText);
        QList<QAbstractButton *> buttons;
        for (const QString &answer : question.answers)
            buttons << box.addButton(answer, QMessageBox::ActionRole);
        if (!buttons.isEmpty()) {
            // addButton with a role gives a QPushButton, so the cast succeeds; the first answer is
            // the default and Escape activates the last, whose index then comes back.
            box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front()));
            box.setEscapeButton(buttons.back());
        }
        box.exec();
        // indexOf gives -1 when the clicked button is none of the answers, as with a question that
        // has none.
        return static_cast<int>(buttons.indexOf(box.clickedButton()));
    }

    // The toolkit's own dialog, which opens in the user's documents folder and adds the suffix to
    // a name typed without one.
    QString chooseFile(const FileChoice &choice)
    {
        QFileDialog dialog(dialogParent(), choice.title,
            choice.folder.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                : choice.folder,
            choice.filter);
        if (choice.kind == FileChoice::Kind::Folder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            // Neither suffix nor suggested name plays a part here; a cancelled or empty choice
            // gives an empty text.
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return {};
            return dialog.selectedFiles().front();
        }
        const bool save = choice.kind == FileChoice::Kind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(choice.suffix);
        if (save && !choice.suggestedName.isEmpty())
            dialog.selectFile(choice.suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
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
        // The whole resolved command line is the program to start, with no arguments, detached, in
        // the current directory.
        QProcess::startDetached(resolvePath(commandLine), {}, QDir::currentPath());
    };
    services.showMessage = [](const QString &text) { showBox(QMessageBox::NoIcon, text); };
    services.showError = [](const QString &text) {
        showBox(QMessageBox::Critical, errorDisplayText(text));
    };
    // Read at each use, so a change of the regional settings during the run is taken at once.
    services.decimalSeparator = [] {
        const QString point = QLocale::system().decimalPoint();
        // A one-character ASCII separator is used as it is (',' under a locale that writes "1,5");
        // anything else falls back to '.', since a char cannot hold it.
        return point.size() == 1 && point.front().unicode() < 0x80 ? point.front().toLatin1() : '.';
    };
    services.ask = ask;
    services.chooseFile = chooseFile;
    services.print = [](const QString &title, const DrawPages &draw) {
        return printWithDialog(dialogParent(), title, draw);
    };
    // settingsPath is called again at each use, so the path follows the configuration folder of
    // the moment.
    useSettingsFile(services, settingsPath);
    services.openElevationModel = [](const QString &folder) { return openElevationModel(folder); };
    return services;
}

} // namespace Platform
