#include <QApplication>

#include "app/program.h"
#include "platform/fonts.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Platform::setUpFonts();
    App::Program program(
        Platform::systemServices(), Platform::makerSite(), Online::LookupLocalAddress);
    program.show();
    return QApplication::exec();
}
