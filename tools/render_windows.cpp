// Renders the program's windows offscreen into PNG pictures for the documentation:
// render_windows <folder>. Each window is shown in a typical state and grabbed.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "platform/fonts.h"

namespace {

void save(QWidget &window, const QDir &folder, const char *name)
{
    window.show();
    QApplication::processEvents();
    window.grab().save(folder.filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Platform::registerFontSubstitutions();
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    Platform::Services services = Platform::systemServices();
    App::Program program(services, Platform::makerSite());

    save(program.form1(), folder, "main-window.png");
    QTest::mouseClick(
        program.form1().findChild<QRadioButton *>(QStringLiteral("RadioButton3")), Qt::LeftButton);
    save(program.form1(), folder, "main-window-wireless.png");
    save(program.form7(), folder, "antenna-window.png");
    return 0;
}
