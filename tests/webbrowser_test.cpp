#include <functional>
#include <iostream>
#include <stdexcept>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "platform/webbrowser.h"
#include "tests/support/httpserver.h"
#include "tests/support/printers.h"

namespace {

using Delivery = HttpServer::Delivery;
using Response = HttpServer::Response;
using namespace std::chrono_literals;

const QString pageFailed = QStringLiteral("Não foi possível carregar a página.");

QByteArray pngImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray installerBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(1234);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

Response installer(QByteArray body, Delivery delivery = Delivery::Whole, qint64 cut = 0)
{
    return { 200, "application/octet-stream", std::move(body), {}, delivery, cut };
}

Response page(const char *html)
{
    return { 200, "text/html; charset=utf-8", html, {}, {}, 0 };
}

Response redirect(int status, QByteArray location)
{
    return { status, "text/html", "<html>Mudou.</html>", std::move(location), {}, 0 };
}

// A browser in its panel, shown (offscreen), with a server on the loopback address and
// recording stand-ins for the system's browser and the save dialog.
class WebBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(folder.isValid());
        server.serve(QStringLiteral("/lumo/ok.htm"), page("<p>Outra página.</p>"));
        browser.setOpenExternally([this](const QUrl &url) { opened.append(url); });
        browser.setChooseSaveFile([this](const QString &suggested) {
            suggestions.append(suggested);
            return saveAs;
        });
        browser.resize(299, 105);
        browser.show();
    }

    QTextBrowser *view() const { return browser.findChild<QTextBrowser *>(QStringLiteral("page")); }
    QLabel *message() const { return browser.findChild<QLabel *>(QStringLiteral("message")); }
    QProgressBar *progress() const
    {
        return browser.findChild<QProgressBar *>(QStringLiteral("progress"));
    }
    QPushButton *cancel() const
    {
        return browser.findChild<QPushButton *>(QStringLiteral("cancel"));
    }
    QLabel *downloadCaption() const
    {
        return browser.findChild<QLabel *>(QStringLiteral("downloadCaption"));
    }

    QString shownMessage() const
    {
        return message()->isVisibleTo(&browser) ? message()->text() : QString();
    }
    bool waitForMessage(const QString &text) const
    {
        return QTest::qWaitFor([&] { return shownMessage() == text; }, 10000);
    }
    bool waitForPageText(const QString &text) const
    {
        return QTest::qWaitFor(
            [&] { return view()->isVisibleTo(&browser) && view()->toPlainText().contains(text); },
            10000);
    }
    QString saveIn(const char *name) { return saveAs = folder.filePath(QString::fromUtf8(name)); }
    QStringList filesInFolder() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static bool anErrorBoxExists()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                return true;
        }
        return false;
    }
    // Clicks the middle of the first character of a text shown on the page.
    void clickOn(const QString &text)
    {
        const QTextCursor found = view()->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(view()->document());
        inside.setPosition(found.selectionStart());
        QRect glyph = view()->cursorRect(inside);
        inside.setPosition(found.selectionStart() + 1);
        glyph = glyph.united(view()->cursorRect(inside));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, glyph.center());
    }

    HttpServer server;
    QTemporaryDir folder;
    QString saveAs;
    QStringList suggestions;
    QList<QUrl> opened;
    TWebBrowser browser;
};

TEST_F(WebBrowserTest, NothingNetworkedExistsBeforeTheFirstNavigateWhichReturnsAtOnce)
{
    EXPECT_TRUE(browser.findChildren<QNetworkAccessManager *>().isEmpty());

    // The program's first load is the https notice page; a closed port answers nothing.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const auto closedPort = closed.serverPort();
    closed.close();
    QElapsedTimer clock;
    clock.start();
    browser.Navigate(QStringLiteral("https://127.0.0.1:%1/lumo/recado.htm").arg(closedPort));
    const qint64 firstNavigate = clock.nsecsElapsed() / 1000;
    clock.restart();
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    const qint64 secondNavigate = clock.nsecsElapsed() / 1000;
    RecordProperty("first_navigate_us", static_cast<int>(firstNavigate));
    RecordProperty("second_navigate_us", static_cast<int>(secondNavigate));
    std::cout << "first Navigate (https): " << firstNavigate
              << " us; second (http): " << secondNavigate << " us\n";

    EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    EXPECT_EQ(browser.findChildren<QNetworkAccessManager *>().size(), 1);
}

TEST_F(WebBrowserTest, TheNoticePageShowsWithItsImageFetchedOnce)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        page("<html><body><p>Aviso do curso: nova aula.</p>"
             "<img src=\"logo.png\"></body></html>"));
    server.serve(
        QStringLiteral("/lumo/logo.png"), { 200, "image/png", pngImage(40, 300), {}, {}, 0 });
    const QString address = server.address(QStringLiteral("/lumo/recado.htm"));
    const QUrl imageUrl(server.address(QStringLiteral("/lumo/logo.png")));

    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso: nova aula.")));
    EXPECT_EQ(browser.LocationURL(), address);
    QTextDocument *document = view()->document();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !document->resource(QTextDocument::ImageResource, imageUrl).isNull(); },
        10000));
    EXPECT_EQ(document->resource(QTextDocument::ImageResource, imageUrl).value<QImage>().size(),
        QSize(40, 300));
    // Laid out again with the image's own height.
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->size().height() >= 300; }, 10000))
        << document->size().height();

    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->document()->size().height() >= 300; }, 10000));
    EXPECT_EQ(server.requests().count(QStringLiteral("/lumo/logo.png")), 1);
    EXPECT_FALSE(anErrorBoxExists());
}

TEST_F(WebBrowserTest, AnInstallerArrivesByteForByteUnderTheChosenName)
{
    const QByteArray body = installerBytes(1024 * 1024);
    server.serve(QStringLiteral("/lumo/aula1.exe"), installer(body));
    saveIn("aula1.exe");

    browser.Navigate(server.address(QStringLiteral("/lumo/aula1.exe")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Download concluído: aula1.exe")));
    EXPECT_EQ(suggestions,
        QStringList { QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                          .filePath(QStringLiteral("aula1.exe")) });
    QFile saved(saveAs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == body);
    EXPECT_EQ(filesInFolder(), QStringList { QStringLiteral("aula1.exe") });
}

struct CharsetRow
{
    const char *name;
    QByteArray contentType;
    QByteArray body;
};

void PrintTo(const CharsetRow &row, std::ostream *out)
{
    *out << row.name;
}

class PageCharset : public WebBrowserTest, public ::testing::WithParamInterface<CharsetRow>
{
};

TEST_P(PageCharset, AccentsShowAsWritten)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, GetParam().contentType, GetParam().body, {}, {}, 0 });
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    EXPECT_TRUE(waitForPageText(QStringLiteral("Atenção: nova lição")))
        << view()->toPlainText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WebBrowser, PageCharset,
    ::testing::Values(CharsetRow { "Utf8WhenNothingIsSaid", "text/html",
                          QStringLiteral("<p>Atenção: nova lição</p>").toUtf8() },
        CharsetRow { "Latin1FromTheHeader", "text/html; charset=ISO-8859-1",
            QStringLiteral("<p>Atenção: nova lição</p>").toLatin1() },
        CharsetRow { "Windows1252FromTheHeader", "text/html; charset=\"windows-1252\"",
            QStringLiteral("<p>Atenção: nova lição</p>").toLatin1() },
        CharsetRow { "Latin1FromTheMetaTag", "text/html",
            QStringLiteral("<html><head><meta charset=\"iso-8859-1\"></head>"
                           "<body><p>Atenção: nova lição</p></body></html>")
                .toLatin1() }),
    [](const ::testing::TestParamInfo<CharsetRow> &row) { return std::string(row.param.name); });

enum class Interruption { None, ClickCancel, NavigateAway };

struct UnfinishedRow
{
    const char *name;
    QString saveAs; // empty: the user cancels the save dialog
    Delivery delivery;
    qint64 cut;
    std::chrono::milliseconds stallTimeout;
    Interruption interruption;
    QString expected; // the panel's message; empty: the other page shows
};

void PrintTo(const UnfinishedRow &row, std::ostream *out)
{
    *out << row.name;
}

class UnfinishedDownload : public WebBrowserTest,
                           public ::testing::WithParamInterface<UnfinishedRow>
{
};

TEST_P(UnfinishedDownload, LeavesNoFileBehind)
{
    const UnfinishedRow &row = GetParam();
    server.serve(QStringLiteral("/lumo/aula2.exe"),
        installer(installerBytes(1024 * 1024), row.delivery, row.cut));
    if (!row.saveAs.isEmpty())
        saveIn(row.saveAs.toUtf8().constData());
    browser.setStallTimeout(row.stallTimeout);

    browser.Navigate(server.address(QStringLiteral("/lumo/aula2.exe")));
    if (row.interruption != Interruption::None) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return progress()->isVisibleTo(&browser) && progress()->value() > 0; }, 10000));
        EXPECT_EQ(downloadCaption()->text(), QStringLiteral("Baixando aula2.exe…"));
    }
    if (row.interruption == Interruption::ClickCancel)
        QTest::mouseClick(cancel(), Qt::LeftButton);
    if (row.interruption == Interruption::NavigateAway)
        browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));

    if (row.expected.isEmpty())
        EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    else
        EXPECT_TRUE(waitForMessage(row.expected)) << shownMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_FALSE(anErrorBoxExists());
}

const QString aula2 = QStringLiteral("aula2.exe");

INSTANTIATE_TEST_SUITE_P(WebBrowser, UnfinishedDownload,
    ::testing::Values(UnfinishedRow { "SaveDialogCancelled", QString(), Delivery::Whole, 0, 30s,
                          Interruption::None, QStringLiteral("Download cancelado.") },
        UnfinishedRow { "CancelledWhileStreaming", aula2, Delivery::StallAfter, 64 * 1024, 30s,
            Interruption::ClickCancel, QStringLiteral("Download cancelado: aula2.exe") },
        UnfinishedRow { "ConnectionBrokenMidway", aula2, Delivery::CloseAfter, 100 * 1024, 30s,
            Interruption::None,
            QStringLiteral("O download de aula2.exe não terminou.\n"
                           "Sem conexão com o servidor.") },
        UnfinishedRow { "ServerFallsSilentMidway", aula2, Delivery::StallAfter, 64 * 1024, 300ms,
            Interruption::None,
            QStringLiteral("O download de aula2.exe não terminou.\n"
                           "O servidor não respondeu a tempo.") },
        UnfinishedRow { "AbandonedForAnotherAddress", aula2, Delivery::StallAfter, 64 * 1024, 30s,
            Interruption::NavigateAway, QString() }),
    [](const ::testing::TestParamInfo<UnfinishedRow> &row) { return std::string(row.param.name); });

struct FailureRow
{
    const char *name;
    std::function<QString(HttpServer &)> address; // registers what it needs, gives the address
    std::chrono::milliseconds stallTimeout;
    QString reason;
};

void PrintTo(const FailureRow &row, std::ostream *out)
{
    *out << row.name;
}

class FailedLoad : public WebBrowserTest, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(FailedLoad, ShowsTheMessageInThePanelAndTheBrowserGoesOn)
{
    const FailureRow &row = GetParam();
    browser.setStallTimeout(row.stallTimeout);
    browser.Navigate(row.address(server));
    EXPECT_TRUE(waitForMessage(pageFailed + QLatin1Char('\n') + row.reason))
        << shownMessage().toStdString();
    EXPECT_FALSE(anErrorBoxExists());
    EXPECT_EQ(suggestions, QStringList());

    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
}

QString closedPortAddress(HttpServer &)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const auto port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1/lumo/recado.htm").arg(port);
}

INSTANTIATE_TEST_SUITE_P(WebBrowser, FailedLoad,
    ::testing::Values(
        FailureRow { "PageNotFound",
            [](HttpServer &s) { return s.address(QStringLiteral("/lumo/falta.htm")); }, 30s,
            QStringLiteral("O servidor respondeu 404.") },
        FailureRow { "InstallerNotFound",
            [](HttpServer &s) { return s.address(QStringLiteral("/lumo/aula9.exe")); }, 30s,
            QStringLiteral("O servidor respondeu 404.") },
        FailureRow { "ConnectionRefused", closedPortAddress, 30s,
            QStringLiteral("Sem conexão com o servidor.") },
        FailureRow { "SecureConnectionFails",
            [](HttpServer &s) {
                return s.address(QStringLiteral("/lumo/recado.htm"))
                    .replace(QStringLiteral("http:"), QStringLiteral("https:"));
            },
            30s, QStringLiteral("A conexão segura falhou.") },
        FailureRow { "RedirectToPlainHttp",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/velho.htm"),
                    redirect(302, "http://www.lumo.example/lumo/recado.htm"));
                return s.address(QStringLiteral("/lumo/velho.htm"));
            },
            30s, QStringLiteral("Redirecionamento para um endereço sem https recusado.") },
        FailureRow { "EndlessRedirects",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/volta.htm"), redirect(301, "volta.htm"));
                return s.address(QStringLiteral("/lumo/volta.htm"));
            },
            30s, QStringLiteral("Redirecionamentos demais.") },
        FailureRow { "NoAnswer",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/mudo.htm"),
                    { 200, "text/html", {}, {}, Delivery::Silent, 0 });
                return s.address(QStringLiteral("/lumo/mudo.htm"));
            },
            300ms, QStringLiteral("O servidor não respondeu a tempo.") }),
    [](const ::testing::TestParamInfo<FailureRow> &row) { return std::string(row.param.name); });

TEST_F(WebBrowserTest, RedirectsAreFollowedAFewTimes)
{
    server.serve(QStringLiteral("/a.htm"), redirect(301, "/lumo/b.htm"));
    server.serve(QStringLiteral("/lumo/b.htm"),
        redirect(307, server.address(QStringLiteral("/lumo/recado.htm")).toUtf8()));
    server.serve(QStringLiteral("/lumo/recado.htm"), page("<p>Aviso do curso.</p>"));
    const QString address = server.address(QStringLiteral("/a.htm"));

    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso.")));
    EXPECT_EQ(browser.LocationURL(), address);

    server.serve(QStringLiteral("/volta.htm"), redirect(302, "/volta.htm"));
    browser.Navigate(server.address(QStringLiteral("/volta.htm")));
    ASSERT_TRUE(waitForMessage(pageFailed + QStringLiteral("\nRedirecionamentos demais.")));
    EXPECT_EQ(server.requests().count(QStringLiteral("/volta.htm")), 6); // the first and 5 more
}

struct AddressRow
{
    const char *address;
    bool allowed;
};

void PrintTo(const AddressRow &row, std::ostream *out)
{
    *out << '"' << row.address << '"';
}

class Address : public ::testing::TestWithParam<AddressRow>
{
};

TEST_P(Address, IsLoadedOnlyOverHttpsOrOnTheLoopbackHost)
{
    EXPECT_EQ(Platform::isAllowedAddress(QUrl(QString::fromUtf8(GetParam().address))),
        GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(WebBrowser, Address,
    ::testing::Values(AddressRow { "https://www.lumo.example/lumo/recado.htm", true },
        AddressRow { "HTTPS://WWW.LUMO.EXAMPLE/lumo/aula1.exe", true },
        AddressRow { "http://127.0.0.1:8080/lumo/recado.htm", true },
        AddressRow { "http://localhost/lumo/recado.htm", true },
        AddressRow { "http://[::1]:8080/lumo/recado.htm", true },
        AddressRow { "http://www.lumo.example/lumo/recado.htm", false },
        AddressRow { "http://192.168.0.1/lumo/recado.htm", false },
        AddressRow { "http://localhost.lumo.example/", false },
        AddressRow { "ftp://www.lumo.example/lumo/aula1.exe", false },
        AddressRow { "file:///etc/passwd", false }, AddressRow { "javascript:alert(1)", false },
        AddressRow { "/lumo/recado.htm", false }, AddressRow { "https://", false },
        AddressRow { "", false }));

TEST_F(WebBrowserTest, ARefusedAddressRaisesItsMessageAtOnceAndLoadsNothing)
{
    const QString address = QStringLiteral("http://www.lumo.example/lumo/aula1.exe");
    try {
        browser.Navigate(address);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
            QStringLiteral("O endereço \"http://www.lumo.example/lumo/aula1.exe\" não pode "
                           "ser aberto: o navegador só aceita https"));
    }
    EXPECT_EQ(browser.LocationURL(), QString());
    EXPECT_TRUE(browser.findChildren<QNetworkAccessManager *>().isEmpty());
}

TEST_F(WebBrowserTest, AClickedLinkOpensInTheSystemsBrowserNeverInThePanel)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        page("<p><a href=\"https://www.lumo.example/curso\">Curso</a></p>"
             "<p><a href=\"outra.htm\">Outra</a></p>"
             "<p><a href=\"file:///bin/sh\">Programa</a></p>"));
    const QString address = server.address(QStringLiteral("/lumo/recado.htm"));
    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Curso")));

    clickOn(QStringLiteral("Curso"));
    clickOn(QStringLiteral("Outra"));
    clickOn(QStringLiteral("Programa"));
    QCoreApplication::processEvents();

    EXPECT_EQ(opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://www.lumo.example/curso")),
            QUrl(server.address(QStringLiteral("/lumo/outra.htm"))) }));
    EXPECT_TRUE(view()->toPlainText().contains(QStringLiteral("Curso")));
    EXPECT_EQ(browser.LocationURL(), address);
    EXPECT_EQ(server.requests(), QStringList { QStringLiteral("/lumo/recado.htm") });
}

} // namespace
