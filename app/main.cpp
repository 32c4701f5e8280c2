/*
 * Starts the toolkit and fonts, shows the main window, queues the link calculator for any file
 * named on the command line, and runs the event loop.
 */
#include <QApplication>
#include <QTimer>

#include "app/program.h"
#include "platform/fonts.h"
#include "platform/start.h"

int main(int argc, char **argv)
{
    const Platform::RuntimeFolder runtimeFolder;
    QApplication application(argc, argv);
    Platform::loadToolkitTranslation(application);
    Platform::setUpFonts();
    App::Program program(
        Platform::systemServices(), Platform::makerSite(), Online::LookupLocalAddress);
    program.show();
    // `lumo arquivo.enlace`: the calculator opens with the file once the main window is up.
    if (const std::optional<QString> link =
            App::Program::linkFileArgument(QApplication::arguments()))
        QTimer::singleShot(
            0, &application, [&program, link] { program.openLinkCalculatorWith(*link); });
    return QApplication::exec();
}
