// lumo run once from start to end as main builds it, driven as a user would: the main window comes
// on line and shows the notice page from a server on the loopback address, opens a wireless
// article, shows the link calculator (the catalogue example computed, then rated at 1 Mbps) and the
// antenna parts window (a price computed), and "Sair" closes it. In the sanitized build of ./test,
// LeakSanitizer then checks that the run left nothing of the program's own allocated.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "platform/webbrowser.h"
#include "tests/support/fakeservices.h"
#include "tests/support/httpserver.h"
#include "tests/support/linkexample.h"
#include "tests/support/windowdriver.h"

namespace {

QString labelText(const QWidget *window, const char *name)
{
    return control<QLabel>(window, name)->text();
}

// Runs `use` once the window is shown modally by the click that follows; `use` ends by closing
// it, and a window left open is closed here so that the run goes on.
template <typename Use> void whenShown(QWidget *window, Use use)
{
    QTimer::singleShot(0, window, [window, use] {
        if (!QTest::qWaitForWindowExposed(window))
            ADD_FAILURE() << "the window did not show";
        use();
        if (window->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            window->close();
        }
    });
}

TEST(ProgramRun, OpensEachWindowComputesAndCloses)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", "<p>Aulas novas no ar.</p>", {}, {}, 0 });
    const Platform::Site site { QStringLiteral("www.lumo.example"),
        QUrl(server.address(QString())) };
    FakeServices fake;
    fake.existingFiles << QStringLiteral("aulas\\wir3.pdf");

    {
        App::Program program(fake.services(), site, [] { return QStringLiteral("10.0.0.7"); });
        program.show();
        TForm1 *form1 = &program.form1();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
        control<TWebBrowser>(form1, "WebBrowser1")->setLoopbackHttpAllowed(true);

        form1->OnlineIP1->check();
        auto *page = control<TWebBrowser>(form1, "WebBrowser1")
                         ->findChild<QTextBrowser *>(QStringLiteral("page"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [page] { return page->toPlainText().contains(QStringLiteral("Aulas novas no ar.")); }));

        click(control(form1, "RadioButton3"));
        pickItem(control<QComboBox>(form1, "ComboBox3"), QStringLiteral("Wireless 3"));
        click(control(form1, "SpeedButton11"));
        EXPECT_EQ(fake.opened, QStringList { QStringLiteral("aulas\\wir3.pdf") });

        QWidget *form5 = &program.form5();
        whenShown(form5, [form5] {
            typeCatalogueExample(form5);
            click(control(form5, "Button1"));
            click(control(form5, "RadioButton4"));
            click(control(form5, "Button2"));
        });
        click(control(form1, "SpeedButton13"));
        EXPECT_EQ(labelText(form5, "Label66"), QStringLiteral("-54.09 DB"));
        EXPECT_EQ(labelText(form5, "Label68"), QStringLiteral("40 DB")); // 94 - 54.09, rounded

        QWidget *form7 = &program.form7();
        whenShown(form7, [form7] {
            typeOver(control<QLineEdit>(form7, "Edit1"), QStringLiteral("100"));
            click(control(form7, "BitBtn1"));
            click(control(form7, "BitBtn2"));
        });
        click(control(form1, "SpeedButton2"));
        EXPECT_EQ(labelText(form7, "Label10"), QStringLiteral("30.12"));

        click(control(form1, "SpeedButton12"));
        EXPECT_FALSE(form1->isVisible());
    }
    // Qt keeps every widget in a list of its own, so a leaked window is no leak to the sanitizer.
    EXPECT_EQ(QApplication::allWidgets().size(), 0);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    EXPECT_TRUE(fake.messages.isEmpty()) << fake.messages.join(u'|').toStdString();
}

} // namespace
