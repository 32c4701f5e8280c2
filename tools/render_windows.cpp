// Renders the program's windows offscreen into PNG pictures for the documentation:
// render_windows <folder>. Each window is shown in a typical state and grabbed; the notice page
// comes from a server on the loopback address standing for the maker's site.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "platform/fonts.h"
#include "tests/support/httpserver.h"

namespace {

void save(QWidget &window, const QDir &folder, const char *name)
{
    window.show();
    QApplication::processEvents();
    window.grab().save(folder.filePath(QString::fromLatin1(name)));
}

const char *const noticePage = R"(<html><body style="font-family: sans-serif">
<p style="color: #1f6fb2; font-weight: bold">Recado do curso</p>
<p>As novas aulas de antenas já estão disponíveis. Escolha a aula e clique em Abrir.</p>
</body></html>)";

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Platform::registerFontSubstitutions();
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    HttpServer server;
    if (!server.listen())
        return 1;
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", noticePage, {}, {}, 0 });
    const Platform::Site site { Platform::makerSite().domain, QUrl(server.address(QString())) };
    bool online = false;
    App::Program program(Platform::systemServices(), site,
        [&online] { return online ? QStringLiteral("10.0.0.7") : QString(); });

    TForm1 &main = program.form1();
    main.OnlineIP1->setEnabled(false);
    save(main, folder, "main-window.png");
    QTest::mouseClick(
        main.findChild<QRadioButton *>(QStringLiteral("RadioButton3")), Qt::LeftButton);
    save(main, folder, "main-window-wireless.png");
    save(program.form7(), folder, "antenna-window.png");
    program.form7().hide();

    online = true;
    main.OnlineIP1->check();
    auto *page = main.findChild<QTextBrowser *>(QStringLiteral("page"));
    if (!QTest::qWaitFor([page] { return page->toPlainText().contains(QStringLiteral("Recado")); }))
        return 1;
    save(main, folder, "main-window-notice.png");
    return 0;
}
