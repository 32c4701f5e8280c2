/*
 * Implements the notice panel's browser as a stack holding a page view and a message label, with
 * download rows below it. Navigate checks the address, stops the old page's images, clears
 * downloads that have ended and shows a loading message before starting the loader. The loader
 * answers through one of three callbacks: a page goes to showPage, a failure to fail, and a file
 * to startDownload. m_answer marks the download the latest Navigate produced. That mark decides
 * whether the download's end is shown in the panel or only in its row.
 */
#include "platform/webbrowser.h"

#include <exception>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/address.h"
#include "platform/download.h"
#include "platform/http.h"
#include "platform/pageimages.h"
#include "platform/pageload.h"
#include "platform/pageview.h"

namespace {

// Kept in m_stallTimeout so each new Download receives it; setStallTimeout also passes it to the
// loader and the image fetcher.
constexpr std::chrono::milliseconds defaultStallTimeout { 30000 };

QString pageFailedText()
{
    return QStringLiteral("Não foi possível carregar a página.");
}

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent)
    , m_stallTimeout(defaultStallTimeout)
    , m_images(new Platform::PageImages(this))
    , m_stack(new QStackedWidget(this))
    , m_message(new QLabel(m_stack))
    , m_downloads(new QVBoxLayout)
{
    // Each callback captures this, and the loader is created as a child of this widget.
    m_load = new Platform::PageLoad(
        { [this](std::unique_ptr<QTextDocument> page, const QUrl &url) {
             showPage(std::move(page), url);
         },
            [this](const QString &reason) { fail(reason); },
            [this](std::unique_ptr<Platform::HttpReply> reply, const QString &fileName) {
                startDownload(std::move(reply), fileName);
            } },
        this);
    // Resources the page's document asks for, found by type and URL, are answered by the image
    // fetcher.
    m_view = new Platform::PageView(
        [this](int type, const QUrl &name) { return m_images->resource(type, name); }, m_stack);
    m_openExternally = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // The dialog opens over this widget; a cancelled dialog gives an empty path.
    m_chooseSaveFile = [this](const QString &suggestedPath) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como"), suggestedPath);
    };

    m_view->setObjectName(QStringLiteral("page"));
    m_view->setAccessibleName(QStringLiteral("Página do site"));
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    m_stack->addWidget(m_view);
    m_stack->addWidget(m_message);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addLayout(m_downloads);

    connect(m_view, &QTextBrowser::anchorClicked, this, &TWebBrowser::linkClicked);
}

// Images first: their replies belong to the loader's client.
TWebBrowser::~TWebBrowser()
{
    m_images->stop();
    m_load->abandon();
}

void TWebBrowser::setOpenExternally(OpenExternally open)
{
    m_openExternally = std::move(open);
}

void TWebBrowser::setChooseSaveFile(ChooseSaveFile choose)
{
    m_chooseSaveFile = std::move(choose);
}

void TWebBrowser::setStallTimeout(std::chrono::milliseconds timeout)
{
    m_stallTimeout = timeout;
    // The three timeouts are set together so loads, images and later downloads share one value.
    m_load->setStallTimeout(timeout);
    m_images->setStallTimeout(timeout);
}

void TWebBrowser::setPageDeadline(std::chrono::milliseconds deadline)
{
    m_load->setPageDeadline(deadline);
    m_images->setDeadline(deadline);
}

void TWebBrowser::setParseTimeLimit(std::chrono::milliseconds limit)
{
    m_load->setParseTimeLimit(limit);
}

void TWebBrowser::setLoopbackHttpAllowed(bool allowed)
{
    m_loopbackHttp = allowed;
    m_load->setLoopbackHttpAllowed(allowed);
    m_images->setLoopbackHttpAllowed(allowed);
}

void TWebBrowser::Navigate(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // The loopback flag is checked here as well so Navigate refuses what the loader would refuse.
    if (!Platform::isAllowedAddress(url, m_loopbackHttp)) {
        throw std::runtime_error(
            QStringLiteral("O endereço \"%1\" não pode ser aberto: o navegador só aceita https")
                .arg(address)
                .toStdString());
    }
    m_images->stop();
    removeEndedDownloads();
    // Clearing the mark makes a download still running from an earlier Navigate end in its own
    // row, not in the panel.
    m_answer = nullptr;
    m_location = address;
    showMessage(QStringLiteral("Carregando…"));
    m_load->start(url, m_view->font());
}

void TWebBrowser::showPage(std::unique_ptr<QTextDocument> page, const QUrl &url)
{
    m_pageUrl = url;
    // The images must start before the document is moved into the view, while page.get() still
    // points at it.
    m_images->startPage(page.get(), url, m_load->client());
    m_view->showPage(std::move(page));
    m_stack->setCurrentWidget(m_view);
}

void TWebBrowser::fail(const QString &reason)
{
    QString text = pageFailedText();
    // An empty reason leaves only the general failure line.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    showMessage(text);
}

void TWebBrowser::showMessage(const QString &text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

// The answer is a file: a download of its own takes the reply over, in a row under the page.
void TWebBrowser::startDownload(std::unique_ptr<Platform::HttpReply> reply, const QString &fileName)
{
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(fileName);
    auto *download =
        new Platform::Download(std::move(reply), suggested, m_chooseSaveFile, m_stallTimeout, this);
    // The receiving signal shows the row once the user has chosen where to save.
    download->hide(); // until the user has chosen where to save
    m_downloads->addWidget(download);
    m_answer = download;
    connect(download, &Platform::Download::receiving, this, [this, download] {
        download->show();
        // Only the current answer clears the panel's loading message; an earlier download does
        // not.
        if (download == m_answer)
            showMessage(QString());
    });
    connect(download, &Platform::Download::ended, this,
        [this, download](const QString &message) { downloadEnded(download, message); });
}

// The download the panel is about shows its end there; one that has gone on through a later
// Navigate keeps its message in its row.
void TWebBrowser::downloadEnded(Platform::Download *download, const QString &message)
{
    // For example, if Navigate ran after the download began, m_answer is null or points at another
    // download, so the end message stays visible in this row.
    if (download != m_answer) {
        download->show();
        return;
    }
    m_answer = nullptr;
    showMessage(message);
    download->hide();
    download->deleteLater();
}

void TWebBrowser::removeEndedDownloads()
{
    // Only downloads that have ended are deleted; running ones keep their rows across navigations.
    for (Platform::Download *download : findChildren<Platform::Download *>()) {
        if (download->hasEnded())
            download->deleteLater();
    }
}

void TWebBrowser::linkClicked(const QUrl &link)
{
    const QUrl url = m_pageUrl.resolved(link);
    // A link that points to a fragment of the page being shown scrolls the view and is never sent
    // to the desktop.
    if (url.hasFragment() && url.matches(m_pageUrl, QUrl::RemoveFragment)) {
        m_view->scrollToAnchor(url.fragment());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")
        && scheme != QStringLiteral("mailto"))
        return; // a page may not have the desktop open local files or programs
    // Exceptions from a replaced opener are caught here, so a click never reaches the event loop
    // with an exception.
    try {
        m_openExternally(url);
    } catch (const std::exception &) {
        // Opening a link is the desktop's affair: a failure leaves the page as it is.
    }
}
