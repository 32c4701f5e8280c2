#include <QApplication>
#include <QTimer>

#include "app/program.h"
#include "platform/fonts.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Platform::setUpFonts();
    App::Program program(Platform::systemServices(), Platform::makerSite());
    program.show();
    // `lumo arquivo.enlace`: the calculator opens with the file once the main window is up.
    if (const std::optional<QString> link =
            App::Program::linkFileArgument(QApplication::arguments()))
        QTimer::singleShot(
            0, &application, [&program, link] { program.openLinkCalculatorWith(*link); });
    return QApplication::exec();
}
