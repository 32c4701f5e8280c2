#include <QApplication>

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
    return QApplication::exec();
}
