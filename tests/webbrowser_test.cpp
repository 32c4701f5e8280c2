/*
 * Tests a browser panel (TWebBrowser) that loads pages into a QTextBrowser, saves downloads
 * through a save chooser, and reports each outcome in a message label. The WebBrowserTest fixture
 * shows one browser against an HttpServer on the loopback address. It turns on plain loopback http
 * and replaces the system browser and the save dialog with callbacks that record what they are
 * given. Each test calls Navigate, drives the event loop with QTest::qWaitFor, and then checks the
 * panel's widgets, the server's request log and open connections, and the temporary folder.
 * Parameterised suites cover charsets, unfinished downloads, failed loads, address rules, image
 * limits and pages read on a thread of their own; ReadsHeld watches those threads.
 */
#include <algorithm>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDir>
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
#include <QTextList>
#include <QTextTable>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/address.h"
#include "platform/pagehtml.h"
#include "platform/webbrowser.h"
#include "tests/support/fifo.h"
#include "tests/support/heavypages.h"
#include "tests/support/httpserver.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"

#include <sys/resource.h>

namespace {

using HeavyPages::repeated;
using TestRows::PrintTo;

using Delivery = HttpServer::Delivery;
using Response = HttpServer::Response;
using namespace std::chrono_literals;

// First line of every failed page load's message. The tests add a newline and the row's reason
// after it.
const QString pageFailed = QStringLiteral("Não foi possível carregar a página.");

// Encodes a solid dark blue image of the given size as PNG in memory. Tests recognise which image
// was shown by its decoded size.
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

// Returns the same pseudo-random bytes for the same size, because the seed is fixed at 1234. A
// saved file can therefore be compared byte for byte, and any lost, repeated or reordered chunk
// shows. bounded(256) gives values 0 to 255.
QByteArray installerBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(1234);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// A 200 answer typed as a binary download. The delivery and cut go to the server unchanged; by
// default the whole body is sent at once.
Response installer(QByteArray body, Delivery delivery = Delivery::Whole, qint64 cut = 0)
{
    return { 200, "application/octet-stream", std::move(body), {}, delivery, cut };
}

// A 200 answer with a UTF-8 HTML body and the default delivery.
Response page(const char *html)
{
    return { 200, "text/html; charset=utf-8", html, {}, {}, 0 };
}

// An answer with the given status and Location; its small body is never expected to show.
Response redirect(int status, QByteArray location)
{
    return { status, "text/html", "<html>Mudou.</html>", std::move(location), {}, 0 };
}

// A browser in its panel, shown (offscreen), with a server on the loopback address and
// recording stand-ins for the system's browser and the save dialog.
class WebBrowserTest : public ::testing::Test
{
protected:
    // The server must listen before any address() is taken. saveAs is read only when the save
    // callback runs, so a test sets it before Navigate; an empty saveAs stands for a cancelled
    // dialog. /lumo/ok.htm is served in every test as a page known to load, used to show that the
    // browser goes on after a failure.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(folder.isValid());
        server.serve(QStringLiteral("/lumo/ok.htm"), page("<p>Outra página.</p>"));
        browser.setLoopbackHttpAllowed(true); // the server speaks plain http
        browser.setOpenExternally([this](const QUrl &url) { opened.append(url); });
        browser.setChooseSaveFile([this](const QString &suggested) {
            suggestions.append(suggested);
            return saveAs;
        });
        // Shown, so the page is laid out at this size and clicks and grabs reach a real viewport.
        browser.resize(299, 105);
        browser.show();
    }

    // Each helper looks the widget up by object name on every call, so it returns null while the
    // panel has no such child. Tests check progress() and cancel() for null before using them.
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

    // Empty while the label is hidden, so text left in a hidden label never counts as shown.
    QString shownMessage() const
    {
        return message()->isVisibleTo(&browser) ? message()->text() : QString();
    }
    // Polls while processing events for up to 10 s; returns false on timeout.
    bool waitForMessage(const QString &text) const
    {
        return QTest::qWaitFor([&] { return shownMessage() == text; }, 10000);
    }
    // The view must also be visible, so text left in a hidden view does not count.
    bool waitForPageText(const QString &text) const
    {
        return QTest::qWaitFor(
            [&] { return view()->isVisibleTo(&browser) && view()->toPlainText().contains(text); },
            10000);
    }
    // Stores a path inside the temporary folder and returns it; the save callback hands that path
    // to the browser.
    QString saveIn(const char *name) { return saveAs = folder.filePath(QString::fromUtf8(name)); }
    // Hidden and system entries are listed too, so any partial or temporary file a download leaves
    // behind shows up.
    QStringList filesInFolder() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Any top-level QMessageBox counts. Failures are expected in the panel's label, never in a
    // box.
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
        // The find fails the test at once when the text is not on the page.
        const QTextCursor found = view()->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(view()->document());
        inside.setPosition(found.selectionStart());
        // cursorRect gives a thin caret. Uniting the carets before and after the first character
        // gives that character's box; for example, carets at x 10 and x 17 give a click near x 13.
        QRect glyph = view()->cursorRect(inside);
        inside.setPosition(found.selectionStart() + 1);
        glyph = glyph.united(view()->cursorRect(inside));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, glyph.center());
    }

    // Destroyed after the browser, which is declared last and so goes first.
    HttpServer server;
    QTemporaryDir folder;
    QString saveAs;
    QStringList suggestions;
    // Every URL the browser passed to the external opener, in order.
    QList<QUrl> opened;
    // Last member, so it is destroyed before the server and folder it talks to.
    TWebBrowser browser;
};

// The server runs on the test's own event loop, so a Navigate that waited for its answer would
// never return; one that returns has asked nothing yet, and shows that it is loading.
TEST_F(WebBrowserTest, NothingNetworkedExistsBeforeTheFirstNavigateWhichReturnsAtOnce)
{
    // No network manager exists until the first Navigate.
    EXPECT_TRUE(browser.findChildren<QNetworkAccessManager *>().isEmpty());

    // The program's first load is the https notice page; a closed port answers nothing.
    QTcpServer closed;
    // Listening picks a free port; closing it right away leaves a port that refuses connections.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const auto closedPort = closed.serverPort();
    closed.close();
    browser.Navigate(QStringLiteral("https://127.0.0.1:%1/lumo/recado.htm").arg(closedPort));
    EXPECT_EQ(shownMessage(), QStringLiteral("Carregando…"));
    // The second Navigate replaces the first before the event loop has run.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    EXPECT_EQ(shownMessage(), QStringLiteral("Carregando…"));
    // Nothing has reached the server yet, because the event loop has not turned.
    EXPECT_EQ(server.requests(), QStringList());

    EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    // Both navigations shared one network manager.
    EXPECT_EQ(browser.findChildren<QNetworkAccessManager *>().size(), 1);
}

TEST_F(WebBrowserTest, TheNoticePageShowsWithItsImageFetchedOnce)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        page("<html><body><p>Aviso do curso: nova aula.</p>"
             "<img src=\"logo.png\"></body></html>"));
    // The page's relative logo.png resolves against /lumo/recado.htm to this path. The 300 px
    // height is what lets the layout check below tell that the image was used.
    server.serve(
        QStringLiteral("/lumo/logo.png"), { 200, "image/png", pngImage(40, 300), {}, {}, 0 });
    const QString address = server.address(QStringLiteral("/lumo/recado.htm"));
    const QUrl imageUrl(server.address(QStringLiteral("/lumo/logo.png")));

    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso: nova aula.")));
    EXPECT_EQ(browser.LocationURL(), address);
    QTextDocument *document = view()->document();
    // The image is read from the view's document under its resolved URL, as the page's img names
    // it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return document->resource(QTextDocument::ImageResource, imageUrl).value<QImage>().size()
                == QSize(40, 300);
        },
        10000));
    // Laid out again with the image's own height.
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->size().height() >= 300; }, 10000))
        << document->size().height();

    // Leaving and coming back shows that the image survives a navigation.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->document()->size().height() >= 300; }, 10000));
    // One request across both visits: the second visit shows the image without asking the server
    // again.
    EXPECT_EQ(server.requests().count(QStringLiteral("/lumo/logo.png")), 1);
    EXPECT_FALSE(anErrorBoxExists());
}

TEST_F(WebBrowserTest, AnInstallerArrivesByteForByteUnderTheChosenName)
{
    // 1 MiB of seeded bytes.
    const QByteArray body = installerBytes(1024 * 1024);
    server.serve(QStringLiteral("/lumo/aula1.exe"), installer(body));
    saveIn("aula1.exe");

    browser.Navigate(server.address(QStringLiteral("/lumo/aula1.exe")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Download concluído: aula1.exe")));
    // Exactly one suggestion: the user's Downloads folder joined with the URL's last segment.
    EXPECT_EQ(suggestions,
        QStringList { QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                          .filePath(QStringLiteral("aula1.exe")) });
    QFile saved(saveAs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == body);
    // Only the chosen name is in the folder; no partial or temporary file is left over.
    EXPECT_EQ(filesInFolder(), QStringList { QStringLiteral("aula1.exe") });
}

// name becomes the test's name suffix; contentType is the header sent; body is already encoded in
// the charset the row tests.
struct CharsetRow
{
    const char *name;
    QByteArray contentType;
    QByteArray body;
};

class PageCharset : public WebBrowserTest, public ::testing::WithParamInterface<CharsetRow>
{
};

TEST_P(PageCharset, AccentsShowAsWritten)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, GetParam().contentType, GetParam().body, {}, {}, 0 });
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    // Passes only when every accent decodes as written; on failure the plain text is printed.
    EXPECT_TRUE(waitForPageText(QStringLiteral("Atenção: nova lição")))
        << view()->toPlainText().toStdString();
}

// ç and ã have the same single-byte codes in ISO-8859-1 and windows-1252, so both header rows can
// send the Latin-1 bytes. The last row says nothing in the header, and only its meta tag names the
// charset.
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

// Whether the test clicks Cancel while the download streams.
enum class Interruption { None, ClickCancel };

struct UnfinishedRow
{
    const char *name;
    QString saveAs; // empty: the user cancels the save dialog
    Delivery delivery;
    // Passed to the server with the delivery, as a byte count.
    qint64 cut;
    // How long the browser waits with no bytes arriving before it gives up.
    std::chrono::milliseconds stallTimeout;
    Interruption interruption;
    QString expected; // the panel's message
};

class UnfinishedDownload : public WebBrowserTest,
                           public ::testing::WithParamInterface<UnfinishedRow>
{
};

// Every unfinished download must end with its message, the connection closed and an empty folder.
TEST_P(UnfinishedDownload, LeavesNoFileBehind)
{
    const UnfinishedRow &row = GetParam();
    server.serve(QStringLiteral("/lumo/aula2.exe"),
        installer(installerBytes(1024 * 1024), row.delivery, row.cut));
    // An empty saveAs is left in place, so the save callback returns it as a cancelled dialog.
    if (!row.saveAs.isEmpty())
        saveIn(row.saveAs.toUtf8().constData());
    browser.setStallTimeout(row.stallTimeout);

    browser.Navigate(server.address(QStringLiteral("/lumo/aula2.exe")));
    // Waits for progress above zero, so the click lands in the middle of the transfer and the
    // caption is already showing.
    if (row.interruption != Interruption::None) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return progress() && progress()->isVisibleTo(&browser) && progress()->value() > 0;
            },
            10000));
        EXPECT_EQ(downloadCaption()->text(), QStringLiteral("Baixando aula2.exe…"));
    }
    if (row.interruption == Interruption::ClickCancel)
        QTest::mouseClick(cancel(), Qt::LeftButton);

    EXPECT_TRUE(waitForMessage(row.expected)) << shownMessage().toStdString();
    // The browser has closed its side, so the server holds no connection open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_FALSE(anErrorBoxExists());
}

const QString aula2 = QStringLiteral("aula2.exe");

// The cancelled-dialog message carries no file name, since none was chosen. The two StallAfter
// rows differ only in their stall timeout: with 30 s only the click ends the transfer, and with
// 300 ms the pause after 64 KiB ends it.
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
                           "O servidor não respondeu a tempo.") }),
    [](const ::testing::TestParamInfo<UnfinishedRow> &row) { return std::string(row.param.name); });

// address is called with the test's server. It may serve extra paths first and returns the address
// to navigate to. pageDeadline keeps 60 s unless a row sets it.
struct FailureRow
{
    const char *name;
    std::function<QString(HttpServer &)> address; // registers what it needs, gives the address
    std::chrono::milliseconds stallTimeout;
    QString reason;
    std::chrono::milliseconds pageDeadline = 60s;
};

class FailedLoad : public WebBrowserTest, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(FailedLoad, ShowsTheMessageInThePanelAndTheBrowserGoesOn)
{
    const FailureRow &row = GetParam();
    // Both limits are set before Navigate, so they apply to this load.
    browser.setStallTimeout(row.stallTimeout);
    browser.setPageDeadline(row.pageDeadline);
    browser.Navigate(row.address(server));
    // The message is pageFailed, a newline, then the row's reason.
    EXPECT_TRUE(waitForMessage(pageFailed + QLatin1Char('\n') + row.reason))
        << shownMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
    EXPECT_FALSE(anErrorBoxExists());
    // No save dialog was offered, not even for a missing .exe.
    EXPECT_EQ(suggestions, QStringList());

    // The same browser still loads a good page afterwards.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
}

// The same closed-port trick, producing an http address that refuses connections; the server goes
// unused.
QString closedPortAddress(HttpServer &)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const auto port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1/lumo/recado.htm").arg(port);
}

// Each row names its failure and the reason expected after pageFailed.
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
                // https against the plain http server, so the secure handshake cannot succeed.
                return s.address(QStringLiteral("/lumo/recado.htm"))
                    .replace(QStringLiteral("http:"), QStringLiteral("https:"));
            },
            30s, QStringLiteral("A conexão segura falhou.") },
        FailureRow { "RedirectToPlainHttp",
            [](HttpServer &s) {
                // The redirect target is plain http on a host other than loopback, which stays
                // refused even with the tests' switch on.
                s.serve(QStringLiteral("/lumo/velho.htm"),
                    redirect(302, "http://www.lumo.example/lumo/recado.htm"));
                return s.address(QStringLiteral("/lumo/velho.htm"));
            },
            30s, QStringLiteral("Redirecionamento para um endereço sem https recusado.") },
        FailureRow { "EndlessRedirects",
            [](HttpServer &s) {
                // The relative target resolves back to /lumo/volta.htm itself.
                s.serve(QStringLiteral("/lumo/volta.htm"), redirect(301, "volta.htm"));
                return s.address(QStringLiteral("/lumo/volta.htm"));
            },
            30s, QStringLiteral("Redirecionamentos demais.") },
        FailureRow { "NoAnswer",
            [](HttpServer &s) {
                // Silent with a 300 ms stall timeout, so the stall ends the load quickly.
                s.serve(QStringLiteral("/lumo/mudo.htm"),
                    { 200, "text/html", {}, {}, Delivery::Silent, 0 });
                return s.address(QStringLiteral("/lumo/mudo.htm"));
            },
            300ms, QStringLiteral("O servidor não respondeu a tempo.") },
        // A failure ends at its head: an endless body is never read.
        FailureRow { "NotFoundWithAnEndlessBody",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/falta.htm"),
                    { 404, "text/html", QByteArray(64 * 1024, 'x'), {}, Delivery::Endless, 0 });
                return s.address(QStringLiteral("/lumo/falta.htm"));
            },
            30s, QStringLiteral("O servidor respondeu 404.") },
        FailureRow { "ServerErrorWithAnEndlessBody",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/erro.htm"),
                    { 503, "text/html", QByteArray(64 * 1024, 'x'), {}, Delivery::Endless, 0 });
                return s.address(QStringLiteral("/lumo/erro.htm"));
            },
            30s, QStringLiteral("O servidor respondeu 503.") },
        // Each byte comes well within the stall timeout, but the page never ends.
        FailureRow { "TricklingPage",
            [](HttpServer &s) {
                s.serve(QStringLiteral("/lumo/gota.htm"),
                    { 200, "text/html", "<p>gota</p>", {}, Delivery::Trickle, 10 });
                return s.address(QStringLiteral("/lumo/gota.htm"));
            },
            30s, QStringLiteral("A página demorou demais para chegar."), 300ms }),
    [](const ::testing::TestParamInfo<FailureRow> &row) { return std::string(row.param.name); });

TEST_F(WebBrowserTest, RedirectsAreFollowedAFewTimes)
{
    // Three hops: a relative 301, then an absolute 307, then the page.
    server.serve(QStringLiteral("/a.htm"), redirect(301, "/lumo/b.htm"));
    server.serve(QStringLiteral("/lumo/b.htm"),
        redirect(307, server.address(QStringLiteral("/lumo/recado.htm")).toUtf8()));
    server.serve(QStringLiteral("/lumo/recado.htm"), page("<p>Aviso do curso.</p>"));
    const QString address = server.address(QStringLiteral("/a.htm"));

    browser.Navigate(address);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso do curso.")));
    // The location stays the address asked for, not the final one.
    EXPECT_EQ(browser.LocationURL(), address);

    // A redirect to itself, followed until the browser's limit of five redirects is spent.
    server.serve(QStringLiteral("/volta.htm"), redirect(302, "/volta.htm"));
    browser.Navigate(server.address(QStringLiteral("/volta.htm")));
    ASSERT_TRUE(waitForMessage(pageFailed + QStringLiteral("\nRedirecionamentos demais.")));
    EXPECT_EQ(server.requests().count(QStringLiteral("/volta.htm")), 6); // the first and 5 more
}

// Expected results of Platform::isAllowedAddress without and with its second argument.
struct AddressRow
{
    const char *address;
    bool allowed; // by the program
    bool allowedInTests; // with plain http on the loopback host switched on
};

// Lets gtest print a failing row as its quoted address.
void PrintTo(const AddressRow &row, std::ostream *out)
{
    *out << '"' << row.address << '"';
}

class Address : public ::testing::TestWithParam<AddressRow>
{
};

// The second argument stands for the tests' switch for plain loopback http.
TEST_P(Address, IsLoadedOnlyOverHttpsOrInTestsOnTheLoopbackHost)
{
    const QUrl url(QString::fromUtf8(GetParam().address));
    EXPECT_EQ(Platform::isAllowedAddress(url), GetParam().allowed);
    EXPECT_EQ(Platform::isAllowedAddress(url, true), GetParam().allowedInTests);
}

INSTANTIATE_TEST_SUITE_P(WebBrowser, Address,
    ::testing::Values(AddressRow { "https://www.lumo.example/lumo/recado.htm", true, true },
        AddressRow { "HTTPS://WWW.LUMO.EXAMPLE/lumo/aula1.exe", true, true },
        AddressRow { "https://127.0.0.1:8443/lumo/recado.htm", true, true },
        AddressRow { "http://127.0.0.1:8080/lumo/recado.htm", false, true },
        AddressRow { "http://127.1.2.3/", false, true },
        AddressRow { "http://localhost/lumo/recado.htm", false, true },
        AddressRow { "http://[::1]:8080/lumo/recado.htm", false, true },
        AddressRow { "http://www.lumo.example/lumo/recado.htm", false, false },
        AddressRow { "http://192.168.0.1/lumo/recado.htm", false, false },
        AddressRow { "http://localhost.lumo.example/", false, false },
        AddressRow { "http://127.0.0.1.lumo.example/", false, false },
        AddressRow { "ftp://www.lumo.example/lumo/aula1.exe", false, false },
        AddressRow { "file:///etc/passwd", false, false },
        AddressRow { "javascript:alert(1)", false, false },
        AddressRow { "/lumo/recado.htm", false, false }, AddressRow { "https://", false, false },
        AddressRow { "", false, false }));

// Without the tests' switch, a page's server cannot send the browser on to plain http on the
// user's own machine, by address, redirect or image. The switch is read at each request, so it is
// turned off here once the first request has gone.
TEST_F(WebBrowserTest, PlainHttpOnTheLoopbackHostIsRefusedWithoutTheTestsSwitch)
{
    // A second browser that never had the switch turned on; its Navigate throws synchronously.
    TWebBrowser program;
    EXPECT_THROW(
        program.Navigate(server.address(QStringLiteral("/lumo/ok.htm"))), std::runtime_error);
    // The refused address is not recorded as the location.
    EXPECT_EQ(program.LocationURL(), QString());

    server.serve(QStringLiteral("/lumo/velho.htm"),
        redirect(302, server.address(QStringLiteral("/lumo/ok.htm")).toUtf8()));
    browser.Navigate(server.address(QStringLiteral("/lumo/velho.htm")));
    // The switch goes off after the request for velho.htm has left, so only the redirect meets it.
    browser.setLoopbackHttpAllowed(false);
    EXPECT_TRUE(waitForMessage(
        pageFailed + QStringLiteral("\nRedirecionamento para um endereço sem https recusado.")))
        << shownMessage().toStdString();

    // Both images are relative loopback http addresses: a real PNG and a page.
    server.serve(QStringLiteral("/lumo/recado.htm"),
        page("<p>Aviso.</p><img src=\"logo.png\"><img src=\"/lumo/ok.htm\">"));
    server.serve(
        QStringLiteral("/lumo/logo.png"), { 200, "image/png", pngImage(40, 30), {}, {}, 0 });
    browser.setLoopbackHttpAllowed(true);
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    // Off again right after Navigate, so the image requests that come later are refused.
    browser.setLoopbackHttpAllowed(false);
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso.")));
    QTest::qWait(100); // room for the images' requests, which must not come
    // Exactly the two page requests reach the server; the redirect's ok.htm and both images never
    // do.
    EXPECT_EQ(server.requests(),
        (QStringList { QStringLiteral("/lumo/velho.htm"), QStringLiteral("/lumo/recado.htm") }));
}

// The deadline is a page's: a download that goes on receiving goes on, however long it takes.
TEST_F(WebBrowserTest, ADownloadHasNoDeadline)
{
    // Ten bytes, delivered as a trickle.
    server.serve(QStringLiteral("/lumo/aula3.exe"),
        { 200, "application/octet-stream", "0123456789", {}, Delivery::Trickle, 10 });
    saveIn("aula3.exe");
    // The 100 ms deadline would end a page long before this download.
    browser.setPageDeadline(100ms);
    browser.Navigate(server.address(QStringLiteral("/lumo/aula3.exe")));
    // A visible Cancel button means the download is under way.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return cancel() && cancel()->isVisibleTo(&browser); }, 10000));
    // Four times the deadline passes, and the download is still running.
    QTest::qWait(400);
    EXPECT_TRUE(cancel()->isVisibleTo(&browser)) << shownMessage().toStdString();
    QTest::mouseClick(cancel(), Qt::LeftButton);
    EXPECT_TRUE(waitForMessage(QStringLiteral("Download cancelado: aula3.exe")));
}

// The monitor navigates again each time the machine comes back on line: a download under way goes
// on under the new page, and ends with its own message in its row.
TEST_F(WebBrowserTest, ADownloadGoesOnThroughANewNavigationAndEndsWithItsMessage)
{
    // 64 KiB sent slowly in 2 KiB steps, so the download is still running when the next page
    // loads.
    const QByteArray body = installerBytes(64 * 1024);
    server.serve(QStringLiteral("/lumo/aula3.exe"),
        { 200, "application/octet-stream", body, {}, Delivery::Slow, 2 * 1024 });
    saveIn("aula3.exe");
    browser.Navigate(server.address(QStringLiteral("/lumo/aula3.exe")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress() && progress()->isVisibleTo(&browser) && progress()->value() > 0; },
        10000));

    // A new page while the download runs.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    // The progress row survives the new page and has not reached its end.
    EXPECT_TRUE(progress()->isVisibleTo(&browser));
    EXPECT_LT(progress()->value(), progress()->maximum());

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return downloadCaption()->text() == QStringLiteral("Download concluído: aula3.exe");
        },
        10000))
        << downloadCaption()->text().toStdString();
    // When the download ends, its row shows the outcome in the caption and the progress bar goes.
    EXPECT_TRUE(downloadCaption()->isVisibleTo(&browser));
    EXPECT_FALSE(progress()->isVisibleTo(&browser));
    EXPECT_TRUE(view()->isVisibleTo(&browser)); // the page stays
    QFile saved(saveAs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == body);

    // The next navigation clears the row of an ended download.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    // The caption widget is removed, so the lookup returns null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return downloadCaption() == nullptr; }, 10000));
}

TEST_F(WebBrowserTest, ADownloadCancelledUnderANewPageLeavesNoFile)
{
    server.serve(QStringLiteral("/lumo/aula2.exe"),
        installer(installerBytes(1024 * 1024), Delivery::StallAfter, 64 * 1024));
    // The StallAfter delivery leaves the transfer unfinished, so only the click below ends it.
    saveIn("aula2.exe");
    browser.Navigate(server.address(QStringLiteral("/lumo/aula2.exe")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress() && progress()->isVisibleTo(&browser) && progress()->value() > 0; },
        10000));
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Outra página.")));

    QTest::mouseClick(cancel(), Qt::LeftButton);
    // Checked without waiting: the caption changes during the click itself.
    EXPECT_EQ(downloadCaption()->text(), QStringLiteral("Download cancelado: aula2.exe"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_TRUE(view()->isVisibleTo(&browser));
}

// A file that cannot grow past 100 bytes, as on a full disk: the write is buffered and accepted,
// and fails only when the buffer goes to the disk.
TEST_F(WebBrowserTest, ADownloadWhoseLastBytesCannotReachTheDiskFailsAndLeavesNoFile)
{
    server.serve(QStringLiteral("/lumo/aula1.exe"), installer(installerBytes(1000)));
    saveIn("aula1.exe");
    // The soft limit on file size drops to 100 bytes while the hard limit is kept. SIGXFSZ is
    // ignored, so going past the limit makes the write fail with an error instead of killing the
    // process.
    rlimit former {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &former), 0);
    const auto formerSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small { 100, former.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    browser.Navigate(server.address(QStringLiteral("/lumo/aula1.exe")));
    // Waits for any message naming the file, so a failure message ends the wait too.
    const bool ended =
        QTest::qWaitFor([&] { return shownMessage().contains(u"aula1.exe"); }, 10000);
    // The limit and the signal are restored before any ASSERT can return early and leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, formerSignal);

    ASSERT_TRUE(ended);
    // The 1000-byte body cannot fit under the 100-byte limit, so the save fails and its message
    // shows.
    EXPECT_EQ(shownMessage(), QStringLiteral("Não foi possível gravar aula1.exe."));
    EXPECT_EQ(filesInFolder(), QStringList());
}

// The image's answer and the page deadline that applies to it.
struct EndlessImageRow
{
    const char *name;
    Response image;
    std::chrono::milliseconds pageDeadline;
};

class EndlessImage : public WebBrowserTest, public ::testing::WithParamInterface<EndlessImageRow>
{
};

// An image whose answer is no success ends at its head; one that keeps coming is dropped when the
// page's deadline has passed again.
TEST_P(EndlessImage, IsDroppedAndThePageStays)
{
    // The img is relative, so it resolves to /lumo/gota.png.
    server.serve(QStringLiteral("/lumo/recado.htm"), page("<p>Aviso.</p><img src=\"gota.png\">"));
    server.serve(QStringLiteral("/lumo/gota.png"), GetParam().image);
    browser.setPageDeadline(GetParam().pageDeadline);
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso.")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.requests().contains(QStringLiteral("/lumo/gota.png")); }, 10000));
    // Its connection was closed by the browser, not left running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
    EXPECT_TRUE(view()->toPlainText().contains(QStringLiteral("Aviso.")));
}

// The 404 row keeps a 60 s deadline, so only ending at the head closes it within the wait. The
// trickling PNG row uses 300 ms, so its deadline drops it.
INSTANTIATE_TEST_SUITE_P(WebBrowser, EndlessImage,
    ::testing::Values(
        EndlessImageRow {
            "NotFound", { 404, "text/html", "<p>Nada aqui.</p>", {}, Delivery::Trickle, 10 }, 60s },
        EndlessImageRow {
            "Trickling", { 200, "image/png", pngImage(4, 4), {}, Delivery::Trickle, 10 }, 300ms }),
    [](const ::testing::TestParamInfo<EndlessImageRow> &row) {
        return std::string(row.param.name);
    });

TEST_F(WebBrowserTest, ARefusedAddressRaisesItsMessageAtOnceAndLoadsNothing)
{
    const QString address = QStringLiteral("http://www.lumo.example/lumo/aula1.exe");
    try {
        // Navigate throws synchronously for a refused address.
        browser.Navigate(address);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        // The error's text quotes the address and says that only https is accepted.
        EXPECT_EQ(QString::fromUtf8(error.what()),
            QStringLiteral("O endereço \"http://www.lumo.example/lumo/aula1.exe\" não pode "
                           "ser aberto: o navegador só aceita https"));
    }
    EXPECT_EQ(browser.LocationURL(), QString());
    // A refused address creates no network manager.
    EXPECT_TRUE(browser.findChildren<QNetworkAccessManager *>().isEmpty());
}

TEST_F(WebBrowserTest, AClickedLinkOpensInTheSystemsBrowserNeverInThePanel)
{
    // An https link, a relative link and a file: link.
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
    // Handles anything the clicks queued before the checks.
    QCoreApplication::processEvents();

    // The https link and the relative one, resolved against the page, go to the external opener;
    // the file: link is passed nowhere.
    EXPECT_EQ(opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://www.lumo.example/curso")),
            QUrl(server.address(QStringLiteral("/lumo/outra.htm"))) }));
    EXPECT_TRUE(view()->toPlainText().contains(QStringLiteral("Curso")));
    EXPECT_EQ(browser.LocationURL(), address);
    // No click loaded anything into the panel: one request only.
    EXPECT_EQ(server.requests(), QStringList { QStringLiteral("/lumo/recado.htm") });
}

// A PNG of width x height black pixels (RGB, 8 bits) made without holding them: a few kilobytes
// of header and compressed rows. Cut short, its data stops after the first rows.
QByteArray blackPng(quint32 width, quint32 height, bool cutShort = false)
{
    // CRC-32 over the bytes, one bit at a time with the reflected polynomial, as PNG chunks carry
    // it.
    const auto crc = [](const QByteArray &bytes) {
        quint32 value = 0xffffffffU;
        for (const char byte : bytes) {
            value ^= static_cast<quint8>(byte);
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ (0xedb88320U & (0U - (value & 1U)));
        }
        return ~value;
    };
    // Four bytes, most significant first, as PNG writes lengths and sizes.
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(value >> (24 - 8 * i));
        return bytes;
    };
    // The length counts the data only; the CRC covers the type and the data.
    const auto chunk = [&](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(static_cast<quint32>(data.size())) + typed + bigEndian(crc(typed));
    };
    // Width and height, then bit depth 8, colour type 2 (RGB), and compression, filter and
    // interlace 0.
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\0\0\0", 5);
    // Cut short, only 16 rows of data follow the header that declares the full height.
    const qsizetype rows = cutShort ? 16 : static_cast<qsizetype>(height);
    // Each row is a filter byte 0 followed by 3 zero bytes a pixel. For example, width 4000 gives
    // 12001 bytes a row, and 3000 rows give 36003000 zero bytes before compression.
    const QByteArray data = qCompress(QByteArray(rows * (1 + 3 * qsizetype(width)), '\0'))
                                .mid(4); // a zlib stream, without qCompress's length
    // The PNG signature, then the IHDR, IDAT and IEND chunks.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data)
        + chunk("IEND", {});
}

// Holds each page read that goes to a thread of its own (a thread given to an object of the
// program) until the event loop has turned once, and tells what it saw: how many reads went to a
// thread, how many were let go from the event loop, and whether a page showed while its read was
// held. A read on the event loop's own thread shows as no thread at all.
class ReadsHeld final : public QObject
{
public:
    // Installed on the application object, the filter sees events sent to every object of the main
    // thread.
    explicit ReadsHeld(std::function<bool()> pageShown)
        : m_pageShown(std::move(pageShown))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Gates still shut are opened, so no held thread is left waiting after the test.
    ~ReadsHeld() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const auto &gate : m_gates)
            letGo(*gate);
    }
    Q_DISABLE_COPY_MOVE(ReadsHeld)

    int threads = 0;
    int letGoFromTheLoop = 0;
    bool shownWhileHeld = false;

protected:
    // Every event passes on, since the filter always returns false; it only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        // A ChildAdded whose child is a QThread.
        auto *thread = qobject_cast<QThread *>(static_cast<QChildEvent *>(event)->child());
        if (!thread)
            return false;
        ++threads;
        auto gate = std::make_shared<Gate>();
        m_gates.push_back(gate);
        // Before the thread runs anything; the minute only keeps a fault from hanging the test.
        QObject::connect(
            thread, &QThread::started, thread, [open = gate->opened] { open.wait_for(1min); },
            Qt::DirectConnection);
        // Runs when the event loop next turns. It records whether the page was already visible,
        // then lets the thread go. With this as its context, it never runs once ReadsHeld is gone.
        QTimer::singleShot(0, this, [this, gate] {
            shownWhileHeld = shownWhileHeld || m_pageShown();
            ++letGoFromTheLoop;
            letGo(*gate);
        });
        return false;
    }

private:
    // A one-time signal from the event loop's thread to a held thread.
    struct Gate
    {
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        bool isOpen = false;
    };
    // Sets the promise at most once, since a second set_value would throw; isOpen is only touched
    // on the main thread.
    static void letGo(Gate &gate)
    {
        if (!std::exchange(gate.isOpen, true))
            gate.open.set_value();
    }

    std::function<bool()> m_pageShown;
    std::vector<std::shared_ptr<Gate>> m_gates;
};

// Local files a page names, each painted in a colour no page here uses.
const QColor localColour(255, 0, 255);

// Puts magenta local files in the test folder and makes it the current folder. A page that loaded
// any of them would paint that colour.
class LocalFiles : public WebBrowserTest
{
protected:
    void SetUp() override
    {
        WebBrowserTest::SetUp();
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(localColour);
        ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("foto.png"))));
        // A stylesheet that would paint both the background and the text magenta.
        QFile sheet(folder.filePath(QStringLiteral("estilo.css")));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write("body { background-color: #ff00ff; } p { color: #ff00ff; }");
        sheet.close();
        fifo = folder.filePath(QStringLiteral("fila"));
        // A named pipe holding CSS bytes; unread() later shows whether anyone read it.
        fifoBytes = std::make_unique<Fifo>(fifo, QByteArray("p { color: #ff00ff; }"));
        ASSERT_TRUE(fifoBytes->isValid());
        // The former current folder is restored in TearDown.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path()); // where a relative name would be looked for
    }
    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        WebBrowserTest::TearDown();
    }
    // The page view as shown, with its pictures and colours.
    bool showsLocalColour() const
    {
        // Scans every pixel of a fresh grab of the viewport for the exact local colour.
        const QImage shown = view()->viewport()->grab().toImage();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixelColor(x, y) == localColour)
                    return true;
            }
        }
        return false;
    }

    QString fifo;
    std::unique_ptr<Fifo> fifoBytes;
    QString previousFolder;
};

TEST_F(LocalFiles, APageShowsNoneAndTheWindowNeverWaitsForThem)
{
    const QString photo = folder.filePath(QStringLiteral("foto.png"));
    const QString sheet = folder.filePath(QStringLiteral("estilo.css"));
    // Each local file appears as a file URL and as a path, plus a relative name, /dev/zero (which
    // has no end) and the pipe.
    const QString names[] = {
        QUrl::fromLocalFile(photo).toString(), // file:///…/foto.png
        photo, // /…/foto.png
        QStringLiteral("foto.png"), // relative: the current folder, or the page's folder
        QStringLiteral("file:///dev/zero"),
        QStringLiteral("/dev/zero"),
        QUrl::fromLocalFile(fifo).toString(),
        fifo,
    };
    // Stylesheets, a body background and, below, a table background all point at local files too.
    QString html = QStringLiteral("<html><head>"
                                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
                                  "</head><body background=\"%3\"><p>Aviso.</p>")
                       .arg(QUrl::fromLocalFile(sheet).toString(), sheet,
                           QUrl::fromLocalFile(photo).toString());
    for (const QString &name : names)
        html += QStringLiteral("<img src=\"%1\">").arg(name);
    html += QStringLiteral("<table background=\"%1\"><tr><td>Tabela</td></tr></table>"
                           "</body></html>")
                .arg(photo);
    server.serve(QStringLiteral("/lumo/recado.htm"), page(html.toUtf8().constData()));

    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    // Tabela comes after every image, so its text means the whole page was read.
    ASSERT_TRUE(waitForPageText(QStringLiteral("Tabela")));
    view()->moveCursor(QTextCursor::End); // the page laid out to its end, then painted
    // No local picture or style reached the screen.
    EXPECT_FALSE(showsLocalColour());
    // The pipe's bytes were left unread.
    EXPECT_TRUE(fifoBytes->unread()) << "the pipe was read";
    EXPECT_FALSE(anErrorBoxExists());
}

// Rows come from HeavyPages, each giving the html served and a text expected on screen.
class HeavyPage : public WebBrowserTest, public ::testing::WithParamInterface<HeavyPages::Page>
{
};

// Pages that held the former view for seconds, or ended the program: each is read on a thread of
// its own, held there until the event loop has turned, and then shows within the caps and lays out
// to its end. (How long the event loop waits on each: bench/pagegaps.cpp.)
TEST_P(HeavyPage, IsReadOffTheEventLoopAndShows)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", GetParam().html().toUtf8(), {}, {}, 0 });
    // The visible text is checked for the row's expected text.
    const auto pageShown = [&] { return view()->toPlainText().contains(GetParam().shown); };
    // Installed before Navigate, so the read's thread is caught when it is created.
    const ReadsHeld reads(pageShown);
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    ASSERT_TRUE(waitForPageText(GetParam().shown)) << shownMessage().toStdString();
    view()->moveCursor(QTextCursor::End); // the rest laid out, then painted
    // A grab forces a paint of the laid-out page.
    view()->viewport()->grab();

    // One thread, let go once from the event loop, and the page appeared only after that.
    EXPECT_EQ(reads.threads, 1);
    EXPECT_EQ(reads.letGoFromTheLoop, 1);
    EXPECT_FALSE(reads.shownWhileHeld);
    EXPECT_FALSE(anErrorBoxExists());
}

INSTANTIATE_TEST_SUITE_P(WebBrowser, HeavyPage,
    ::testing::ValuesIn(HeavyPages::begin(), HeavyPages::end()), TestRows::RowName());

// A page whose parse would take minutes: it ends as too complex, and the browser goes on.
TEST_F(WebBrowserTest, APageTooComplexToReadInTimeFailsWithItsMessage)
{
    // 800 × 1024 nested div openings.
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html", repeated(QStringLiteral("<div>"), 800 * 1024).toUtf8(), {}, {}, 0 });
    // Parsing is cut off after 300 ms.
    browser.setParseTimeLimit(300ms);
    // The page is never expected to show, so nothing counts as shown while held.
    const ReadsHeld reads([] { return false; });
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    EXPECT_TRUE(waitForMessage(pageFailed + QStringLiteral("\nA página é complexa demais.")))
        << shownMessage().toStdString();
    EXPECT_EQ(reads.threads, 1); // read off the event loop
    EXPECT_EQ(reads.letGoFromTheLoop, 1);

    // The browser goes on after the parse failure.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    EXPECT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
}

// A page still being read when the user goes on is dropped: the later page stays.
TEST_F(WebBrowserTest, APageAbandonedWhileBeingReadNeverShows)
{
    // Nested divs before the word velha make the read take a while.
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html",
            (repeated(QStringLiteral("<div>"), 40000) + QStringLiteral("velha")).toUtf8(), {}, {},
            0 });
    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    // The request was served and its connection closed, so the whole body has arrived and the read
    // is under way.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.requests().contains(QStringLiteral("/lumo/recado.htm"))
                && server.openConnections() == 0;
        },
        10000));
    // A new page while the old one is still being read.
    browser.Navigate(server.address(QStringLiteral("/lumo/ok.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Outra página.")));
    // Every read ended, the abandoned one too, and the event loop has had its result.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return browser.findChildren<QThread *>().isEmpty(); }, 60000));
    // Delivers any queued result of the abandoned read before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view()->toPlainText().contains(QStringLiteral("Outra página.")));
    EXPECT_FALSE(view()->toPlainText().contains(QStringLiteral("velha")));
}

// Closing the window while a page is being read: the reading stops, and nothing of it is left.
TEST_F(WebBrowserTest, ABrowserGoneWhileAPageIsBeingReadLeavesNothingRunning)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html", repeated(QStringLiteral("<div>"), 40000).toUtf8(), {}, {}, 0 });
    // A separate browser, never shown, deleted in the middle of the read.
    auto gone = std::make_unique<TWebBrowser>();
    gone->setLoopbackHttpAllowed(true);
    // Same switch as the fixture, so the loopback address is accepted.
    gone->Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.requests().contains(QStringLiteral("/lumo/recado.htm"))
                && server.openConnections() == 0;
        },
        10000));
    // Deleted while the page is being read; the test must not hang or crash here.
    gone.reset();
    QTest::qWait(100); // room for anything left behind to show
    EXPECT_FALSE(anErrorBoxExists());
}

// What a reader sees of a page, block by block: headings, lists, table cells, and each run of
// text with its bold, italic, colour and link, and images, addresses resolved against the page.
QStringList structureOf(const QTextDocument &document, const QUrl &page)
{
    // Each block gives one line: a heading level, the list style as a number, and the table cell's
    // row and column. Then each fragment as «text» with b, i, a colour name and a resolved link,
    // or [address] for an image. For example, <b>antenas</b> gives «antenas»b.
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        // Zero means the block is not a heading, so nothing is added.
        if (const int level = block.blockFormat().headingLevel())
            line += QStringLiteral("h%1 ").arg(level);
        if (const QTextList *list = block.textList())
            line += QStringLiteral("list%1 ").arg(static_cast<int>(list->format().style()));
        if (const QTextTable *table = QTextCursor(block).currentTable()) {
            const QTextTableCell cell = table->cellAt(block.position());
            line += QStringLiteral("cell%1,%2 ").arg(cell.row()).arg(cell.column());
        }
        // Only blocks with an image or text that is not blank are kept.
        bool shows = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                line += QStringLiteral("[%1]").arg(
                    page.resolved(QUrl(format.toImageFormat().name())).toString());
                shows = true;
                continue;
            }
            const QString text = fragment.fragment().text();
            shows = shows || !text.trimmed().isEmpty();
            line += QStringLiteral("«%1»").arg(text);
            // b marks any weight from bold upward.
            if (format.fontWeight() >= QFont::Bold)
                line += QStringLiteral("b");
            if (format.fontItalic())
                line += QStringLiteral("i");
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                line += format.foreground().color().name();
            // Only anchors with a non-empty href add their resolved target.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                line += page.resolved(QUrl(format.anchorHref())).toString();
        }
        if (shows)
            blocks.append(line);
    }
    return blocks;
}

TEST_F(WebBrowserTest, AnOrdinaryNoticeShowsAsTheToolkitReadsItWhole)
{
    // A notice with headings, bold and italic, a colour, lists, a table, a link and an image.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><title>Recado</title></head><body>\n"
        "<h1>Recado do curso</h1>\n<h2>Aulas novas</h2>\n"
        "<p>A aula de <b>antenas</b> está no ar; a de <i>cabos</i> chega na "
        "<strong>sexta</strong>, <em>sem falta</em>.</p>\n"
        "<p><font color=\"#cc0000\">Atenção:</font> o simulador mudou de versão.</p>\n"
        "<ul>\n<li>Aula 1: eletrônica básica</li>\n<li>Aula 2: <a href=\"aulas/2.htm\">fontes</a>"
        "</li>\n</ul>\n<ol><li>Baixe</li><li>Instale</li></ol>\n"
        "<table border=\"1\"><tr><th>Dia</th><th>Aula</th></tr>\n"
        "<tr><td>Seg</td><td>Antenas</td></tr></table>\n"
        "<p><img src=\"logo.png\" alt=\"Logo\" width=\"40\" height=\"30\"> Equipe Lumo</p>\n"
        "</body></html>\n");
    server.serve(QStringLiteral("/lumo/recado.htm"), page(html.toUtf8().constData()));
    const QUrl address(server.address(QStringLiteral("/lumo/recado.htm")));
    browser.Navigate(address.toString());
    ASSERT_TRUE(waitForPageText(QStringLiteral("Equipe Lumo")));

    // What the view showed before: the toolkit's reading of the page as it came.
    QTextDocument whole;
    // Read with the view's font, so the toolkit's parse matches the view's.
    whole.setDefaultFont(view()->font());
    whole.setHtml(html);
    // The browser shows the same text, and the same structure block by block, as the toolkit
    // reading the HTML directly.
    EXPECT_EQ(view()->toPlainText(), whole.toPlainText());
    EXPECT_EQ(structureOf(*view()->document(), address), structureOf(whole, address));
}

// One picture's bytes, served under three names; size is the decoded size that counts as shown,
// and shown is how many of the three may show.
struct PicturesRow
{
    const char *name;
    std::function<QByteArray()> picture; // served under three names
    QSize size;
    int shown;
};

class PageImages : public WebBrowserTest, public ::testing::WithParamInterface<PicturesRow>
{
};

TEST_P(PageImages, StayWithinTheLimitsOfBytesAndPixels)
{
    const PicturesRow &row = GetParam();
    server.serve(QStringLiteral("/lumo/recado.htm"),
        page("<p>Aviso.</p><img src=\"a.png\"><img src=\"b.png\"><img src=\"c.png\">"));
    // Made once, so all three names serve the same bytes.
    const QByteArray picture = row.picture();
    const QStringList names { QStringLiteral("/lumo/a.png"), QStringLiteral("/lumo/b.png"),
        QStringLiteral("/lumo/c.png") };
    for (const QString &name : names)
        server.serve(name, { 200, "image/png", picture, {}, {}, 0 });

    browser.Navigate(server.address(QStringLiteral("/lumo/recado.htm")));
    ASSERT_TRUE(waitForPageText(QStringLiteral("Aviso.")));
    // Counts the three images whose document resource decodes to the row's size.
    const auto shown = [&] {
        int count = 0;
        for (const QString &name : names) {
            const QVariant image = view()->document()->resource(
                QTextDocument::ImageResource, QUrl(server.address(name)));
            count += image.value<QImage>().size() == row.size ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Four requests: the page and its three images, all answered and closed.
            return shown() >= row.shown && server.requests().size() == 4
                && server.openConnections() == 0;
        },
        20000));
    QTest::qWait(200); // room for one more to come, which must not
    EXPECT_EQ(shown(), row.shown);
    EXPECT_FALSE(anErrorBoxExists());
}

// In the first row all three fit; in the second none decodes, since each declares far more pixels
// than a page allows.
INSTANTIATE_TEST_SUITE_P(WebBrowser, PageImages,
    ::testing::Values(
        PicturesRow { "WithinTheLimits", [] { return pngImage(40, 30); }, QSize(40, 30), 3 },
        // 20000 x 20000 pixels declared in a few kilobytes: 1.6 GB if it were decoded.
        PicturesRow { "EachFarBeyondThePixelLimit", [] { return blackPng(20000, 20000, true); },
            QSize(20000, 20000), 0 },
        // 12 megapixels each: two fit in the 32 of a page, three do not.
        PicturesRow { "TogetherBeyondThePixelLimit", [] { return blackPng(4000, 3000); },
            QSize(4000, 3000), 2 },
        // 7 MiB each: two fit in the 16 MiB of a page, three do not.
        PicturesRow { "TogetherBeyondTheByteLimit",
            [] { return pngImage(40, 30) + QByteArray(7 * 1024 * 1024, '\0'); }, QSize(40, 30),
            2 }),
    [](const ::testing::TestParamInfo<PicturesRow> &row) { return std::string(row.param.name); });

} // namespace
