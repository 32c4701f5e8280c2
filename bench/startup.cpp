// lumo's start, as main does it, ending right after the main window's first paint; the start-up
// script times it against the floor program beside it.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "app/Unit1.h"
#include "app/program.h"
#include "bench/firstpaint.h"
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
    endAfterFirstPaint(&program.form1());
    program.show();
    return QApplication::exec();
}
