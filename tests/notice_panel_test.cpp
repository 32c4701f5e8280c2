// The main window's notice panel lies over the logo: whatever the browser in it shows, no pixel of
// the logo or of the web address written on it shows through.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/webbrowser.h"
#include "tests/support/fakeservices.h"
#include "tests/support/httpserver.h"
#include "tests/support/windowdriver.h"

namespace {

const QColor logoColour(255, 0, 255);

bool isLogoColour(QRgb pixel)
{
    // Magenta, or magenta blended into anything by smoothing: red and blue well above green.
    return qRed(pixel) - qGreen(pixel) > 40 && qBlue(pixel) - qGreen(pixel) > 40;
}

class NoticePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        site = { QStringLiteral("www.lumo.example"), QUrl(server.address(QString())) };
        form = std::make_unique<TForm1>(fake.services(), site,
            [this] { return online ? QStringLiteral("10.0.0.7") : QString(); });
        // The logo and the web address in one colour found nowhere else in the window.
        QPixmap logo(305, 107);
        logo.fill(logoColour);
        control<Platform::TImage>(form.get(), "Image1")->setPicture(QIcon(logo));
        auto *address = control<QLabel>(form.get(), "Label1");
        QPalette palette = address->palette();
        palette.setColor(QPalette::WindowText, logoColour);
        address->setPalette(palette);
        browser()->setChooseSaveFile(
            [this](const QString &) { return folder.filePath(QStringLiteral("hdd2.exe")); });
        browser()->setLoopbackHttpAllowed(true); // the test's server speaks plain http
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    TWebBrowser *browser() const { return control<TWebBrowser>(form.get(), "WebBrowser1"); }
    QWidget *panel() const { return control(form.get(), "Panel1"); }

    void goOnLine()
    {
        // While the panel is hidden the logo shows in its place: were the logo anywhere else, no
        // check that none of it shows through the panel could fail.
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_GT(logoPixelsInPanelPlace(), 0) << "the logo does not lie under the notice panel";
        online = true;
        form->OnlineIP1->check();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->isVisible(); }));
    }

    void startDownload() const
    {
        click(control(form.get(), "RadioButton1"));
        pickItem(control<Platform::TComboBox>(form.get(), "ComboBox2"), QStringLiteral("Hdd 2"));
        click(control(form.get(), "SpeedButton11"));
    }

    // The logo's pixels in the window as drawn, over the panel's place, whether it shows or not.
    int logoPixelsInPanelPlace() const
    {
        const QImage window = form->grab().toImage();
        const qreal scale = window.devicePixelRatio();
        const QRect place = panel()->geometry();
        int seen = 0;
        for (int y = qFloor(place.top() * scale); y < qCeil((place.bottom() + 1) * scale); ++y)
            for (int x = qFloor(place.left() * scale); x < qCeil((place.right() + 1) * scale); ++x)
                if (isLogoColour(window.pixel(x, y)))
                    ++seen;
        return seen;
    }

    void expectNoLogoShows(const char *state) const
    {
        ASSERT_TRUE(panel()->isVisible()) << state;
        EXPECT_EQ(logoPixelsInPanelPlace(), 0)
            << state << ": logo pixels show through the notice panel";
    }

    QString message() const
    {
        return browser()->findChild<QLabel *>(QStringLiteral("message"))->text();
    }

    FakeServices fake;
    HttpServer server;
    QTemporaryDir folder;
    Platform::Site site;
    std::atomic<bool> online = false; // read by the address lookup's worker thread
    std::unique_ptr<TForm1> form;
};

TEST_F(NoticePanel, HidesTheLogoWhenThePageShows)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", "<p>Aulas novas no ar.</p>", {}, {}, 0 });
    goOnLine();
    auto *page = browser()->findChild<QTextBrowser *>(QStringLiteral("page"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->toPlainText().contains(QStringLiteral("Aulas novas no ar.")); }));
    expectNoLogoShows("page");
}

TEST_F(NoticePanel, HidesTheLogoWhenThePageFails)
{
    server.serve(QStringLiteral("/lumo/recado.htm"), { 404, "text/html", "", {}, {}, 0 });
    goOnLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message().isEmpty(); }));
    expectNoLogoShows("failed page");
}

TEST_F(NoticePanel, HidesTheLogoDuringAndAfterADownload)
{
    server.serve(QStringLiteral("/lumo/recado.htm"), { 404, "text/html", "", {}, {}, 0 });
    server.serve(QStringLiteral("/lumo/hdd2.exe"),
        { 200, "application/octet-stream", QByteArray(64 * 1024, 'x'), {},
            HttpServer::Delivery::StallAfter, 1024 });
    goOnLine();
    startDownload();
    // The download's progress widgets exist from its start on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto *progress = browser()->findChild<QProgressBar *>(QStringLiteral("progress"));
        return progress && progress->isVisible();
    }));
    expectNoLogoShows("downloading");

    click(browser()->findChild<QPushButton *>(QStringLiteral("cancel")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return message().startsWith(QStringLiteral("Download cancelado")); }));
    expectNoLogoShows("cancelled");
}

// The panel navigates again each time the machine comes back on line, after the briefest loss of
// carrier too: a download under way goes on under the page and ends with its own message.
TEST_F(NoticePanel, ADownloadGoesOnWhenTheMachineComesBackOnLine)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", "<p>Aulas novas no ar.</p>", {}, {}, 0 });
    const QByteArray installer(64 * 1024, 'x');
    server.serve(QStringLiteral("/lumo/hdd2.exe"),
        { 200, "application/octet-stream", installer, {}, HttpServer::Delivery::Slow, 2048 });
    goOnLine();
    auto *page = browser()->findChild<QTextBrowser *>(QStringLiteral("page"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->toPlainText().contains(QStringLiteral("Aulas novas no ar.")); }));
    startDownload();
    const auto progress = [&] {
        return browser()->findChild<QProgressBar *>(QStringLiteral("progress"));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress() && progress()->isVisible() && progress()->value() > 0; }));

    // A check asked for while one is under way is not made: each is asked for until it is.
    online = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        form->OnlineIP1->check();
        return !form->OnlineIP1->Online();
    }));
    online = true;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        form->OnlineIP1->check();
        return form->OnlineIP1->Online();
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return server.requests().count(QStringLiteral("/lumo/recado.htm")) == 2;
    })) << server.requests().join(u' ').toStdString();

    auto *caption = browser()->findChild<QLabel *>(QStringLiteral("downloadCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return caption->text() == QStringLiteral("Download concluído: hdd2.exe"); }, 10000))
        << caption->text().toStdString();
    QFile saved(folder.filePath(QStringLiteral("hdd2.exe")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.size(), installer.size());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Aulas novas no ar.")));
    expectNoLogoShows("downloaded under the page");
}

} // namespace
