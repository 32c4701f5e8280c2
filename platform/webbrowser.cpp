#include "platform/webbrowser.h"

#include <exception>
#include <stdexcept>

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/address.h"
#include "platform/download.h"
#include "platform/http.h"

namespace Platform {

namespace {

    constexpr int maxRedirects = 5;
    constexpr qint64 maxPageBytes = 4 * 1024 * 1024;
    // What a page's images may cost: the bytes received for them, and their decoded pixels.
    constexpr qint64 maxPageImageBytes = 16 * 1024 * 1024;
    constexpr qint64 maxPagePixels = 32 * 1024 * 1024;
    constexpr int maxImagesPerPage = 32;
    constexpr int imageCacheKiB = static_cast<int>(maxPagePixels * 4 / 1024);
    // What the network may hold for us unread, e.g. while the save dialog is open.
    constexpr qint64 readBufferBytes = 1024 * 1024;
    constexpr std::chrono::milliseconds defaultStallTimeout { 30000 };
    constexpr std::chrono::milliseconds defaultPageDeadline { 60000 };

    QString pageFailedText()
    {
        return QStringLiteral("Não foi possível carregar a página.");
    }

    bool isRedirect(int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    bool isHtml(const HttpReply &reply)
    {
        const QString type = reply.contentType();
        return type.section(QLatin1Char(';'), 0, 0)
                   .trimmed()
                   .compare(QStringLiteral("text/html"), Qt::CaseInsensitive)
            == 0;
    }

    QString decodeHtml(const QByteArray &body, const QString &contentType)
    {
        const qsizetype at =
            contentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            QString charset = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
            charset.remove(QLatin1Char('"'));
            QStringDecoder decoder(charset.toLatin1().constData());
            // A charset this build of the toolkit does not know is most likely an 8-bit one.
            return decoder.isValid() ? decoder.decode(body) : QString::fromLatin1(body);
        }
        QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
        return decoder.isValid() ? decoder.decode(body) : QString::fromUtf8(body);
    }

    // What the page shows for an image it does not have (yet): one transparent pixel. A null
    // value would not do: the text document then reads the image's name as a local file itself.
    const QImage &noImage()
    {
        static const QImage image = [] {
            QImage pixel(1, 1, QImage::Format_ARGB32);
            pixel.fill(Qt::transparent);
            return pixel;
        }();
        return image;
    }

} // namespace

// The page's view. Every resource it asks for comes from the browser, which answers with a value
// for each, so that the view never falls back on reading a name as a local file.
class PageView final : public QTextBrowser
{
public:
    PageView(TWebBrowser *browser, QWidget *parent)
        : QTextBrowser(parent)
        , m_browser(browser)
    { }
    QVariant loadResource(int type, const QUrl &name) override
    {
        return m_browser->pageResource(type, name);
    }

private:
    TWebBrowser *m_browser;
};

} // namespace Platform

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent)
    , m_images(Platform::imageCacheKiB)
    , m_stallTimer(new QTimer(this))
    , m_deadline(new QTimer(this))
    , m_imagesDeadline(new QTimer(this))
    , m_stack(new QStackedWidget(this))
    , m_view(new Platform::PageView(this, m_stack))
    , m_message(new QLabel(m_stack))
{
    m_openExternally = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_chooseSaveFile = [this](const QString &suggestedPath) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como"), suggestedPath);
    };

    m_view->setObjectName(QStringLiteral("page"));
    m_view->setAccessibleName(QStringLiteral("Página do site"));
    m_view->setOpenLinks(false);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    m_stack->addWidget(m_view);
    m_stack->addWidget(m_message);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(Platform::defaultStallTimeout);
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(Platform::defaultPageDeadline);
    m_imagesDeadline->setSingleShot(true);
    m_imagesDeadline->setInterval(Platform::defaultPageDeadline);

    connect(m_view, &QTextBrowser::anchorClicked, this, &TWebBrowser::linkClicked);
    connect(m_stallTimer, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("O servidor não respondeu a tempo.")); });
    connect(m_deadline, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("A página demorou demais para chegar.")); });
    connect(m_imagesDeadline, &QTimer::timeout, this, &TWebBrowser::stopImages);
}

TWebBrowser::~TWebBrowser()
{
    stop();
    stopImages();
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
    m_stallTimer->setInterval(timeout);
}

void TWebBrowser::setPageDeadline(std::chrono::milliseconds deadline)
{
    m_deadline->setInterval(deadline);
    m_imagesDeadline->setInterval(deadline);
}

void TWebBrowser::Navigate(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!Platform::isAllowedAddress(url, m_loopbackHttp)) {
        throw std::runtime_error(
            QStringLiteral("O endereço \"%1\" não pode ser aberto: o navegador só aceita https")
                .arg(address)
                .toStdString());
    }
    stop();
    stopImages();
    m_location = address;
    m_redirects = 0;
    showMessage(QStringLiteral("Carregando…"));
    m_deadline->start();
    request(url);
}

// The network is reached through the HTTP module, loaded the first time it is needed.
Platform::HttpClient &TWebBrowser::client()
{
    if (!m_client)
        m_client = Platform::loadHttpClient(this);
    return *m_client;
}

// Redirects are followed here, so each target is checked like an address given to Navigate.
void TWebBrowser::request(const QUrl &url)
{
    m_reply = client().get({ url, Platform::readBufferBytes, {} });
    m_mode = Mode::Waiting;
    m_body.clear();
    m_reply->headersReceived = [this] { headReceived(); };
    m_reply->readyRead = [this] { replyReadyRead(); };
    m_reply->finished = [this] { replyFinished(); };
    m_stallTimer->start();
}

// Decides, once the answer's head is in, what its body is for. Only a page's body is read here:
// a redirect or a failure ends at its head, and any other answer is handed to a download. Tells
// whether the reply goes on here: a page, or an answer whose head has not come yet.
bool TWebBrowser::headReceived()
{
    if (m_mode == Mode::Page)
        return true;
    if (m_mode != Mode::Waiting)
        return false;
    const int status = m_reply->status();
    if (status == 0)
        return true;
    if (Platform::isRedirect(status) && m_reply->redirectTarget().isValid()) {
        followRedirect(); // a new reply, with callbacks of its own
    } else if (status < 200 || status >= 300) {
        fail(Platform::failureReason(*m_reply));
    } else if (!Platform::isHtml(*m_reply)) {
        startDownload();
    } else if (m_reply->contentLength() > Platform::maxPageBytes) {
        fail(QStringLiteral("A página é grande demais."));
    } else {
        m_mode = Mode::Page;
        return true;
    }
    return false;
}

void TWebBrowser::replyReadyRead()
{
    m_stallTimer->start();
    if (!headReceived() || m_mode != Mode::Page)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > Platform::maxPageBytes)
        fail(QStringLiteral("A página é grande demais."));
}

void TWebBrowser::replyFinished()
{
    if (!headReceived())
        return; // ended at its head, followed, or handed to a download
    if (m_mode == Mode::Waiting || m_reply->failure() != Platform::HttpFailure::None) {
        fail(Platform::failureReason(*m_reply)); // no head, or a broken transfer
        return;
    }
    m_body += m_reply->readAll();
    if (m_body.size() > Platform::maxPageBytes)
        fail(QStringLiteral("A página é grande demais."));
    else
        showPage();
}

void TWebBrowser::followRedirect()
{
    const QUrl target = m_reply->url().resolved(m_reply->redirectTarget());
    m_stallTimer->stop();
    m_reply.reset();
    m_mode = Mode::Idle;
    if (++m_redirects > Platform::maxRedirects) {
        fail(QStringLiteral("Redirecionamentos demais."));
        return;
    }
    if (!Platform::isAllowedAddress(target, m_loopbackHttp)) {
        fail(QStringLiteral("Redirecionamento para um endereço sem https recusado."));
        return;
    }
    request(target);
}

void TWebBrowser::showPage()
{
    const QString html = Platform::decodeHtml(m_body, m_reply->contentType());
    m_pageUrl = m_reply->url();
    stop();
    m_imagesAsked.clear();
    m_imageBytes = 0;
    m_imagePixels = 0;
    QTextDocument *document = m_view->document();
    document->clear();
    document->setBaseUrl(m_pageUrl);
    m_view->setHtml(html);
    m_stack->setCurrentWidget(m_view);
    m_imagesDeadline->start(); // the images have as long as a page had
}

// The answer is a file: a download of its own takes the reply over and shows in the panel.
void TWebBrowser::startDownload()
{
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            .filePath(downloadName());
    m_stallTimer->stop();
    m_deadline->stop();
    m_mode = Mode::Idle;
    auto *download = new Platform::Download(std::move(m_reply), suggested, m_chooseSaveFile,
        std::chrono::milliseconds(m_stallTimer->interval()), m_stack);
    m_download = download;
    m_stack->addWidget(download);
    connect(download, &Platform::Download::receiving, this,
        [this, download] { m_stack->setCurrentWidget(download); });
    connect(download, &Platform::Download::ended, this, [this, download](const QString &text) {
        showMessage(text);
        m_stack->removeWidget(download);
        download->deleteLater();
    });
}

void TWebBrowser::fail(const QString &reason)
{
    stop();
    QString text = Platform::pageFailedText();
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    showMessage(text);
}

void TWebBrowser::showMessage(const QString &text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

// Abandons the load under way: its reply is aborted, and a download with its unfinished file.
void TWebBrowser::stop()
{
    m_stallTimer->stop();
    m_deadline->stop();
    m_reply.reset(); // aborts it
    delete m_download.data();
    m_body.clear();
    m_mode = Mode::Idle;
}

void TWebBrowser::stopImages()
{
    m_imagesDeadline->stop();
    m_imageReplies.clear(); // aborts them
    m_imageBytesInFlight.clear();
}

QString TWebBrowser::downloadName() const
{
    QString name = QUrl(m_location).fileName();
    if (name.isEmpty() && m_reply)
        name = m_reply->url().fileName();
    name = name.section(QLatin1Char('\\'), -1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("download");
    return name;
}

void TWebBrowser::linkClicked(const QUrl &link)
{
    const QUrl url = m_pageUrl.resolved(link);
    if (url.hasFragment() && url.matches(m_pageUrl, QUrl::RemoveFragment)) {
        m_view->scrollToAnchor(url.fragment());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")
        && scheme != QStringLiteral("mailto"))
        return; // a page may not have the desktop open local files or programs
    try {
        m_openExternally(url);
    } catch (const std::exception &) {
        // Opening a link is the desktop's affair: a failure leaves the page as it is.
    }
}

// Every resource gets a value: an image the browser has, or else one transparent pixel while it
// is fetched (or for good, when it is refused or fails); an empty text for anything else, such as
// a style sheet.
QVariant TWebBrowser::pageResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    const QUrl url = m_pageUrl.resolved(name);
    if (const QImage *image = m_images.object(url))
        return *image;
    fetchImage(url);
    return Platform::noImage();
}

void TWebBrowser::fetchImage(const QUrl &url)
{
    if (!Platform::isAllowedAddress(url, m_loopbackHttp) || m_imagesAsked.contains(url)
        || m_imagesAsked.size() >= Platform::maxImagesPerPage)
        return;
    m_imagesAsked.insert(url);
    if (!m_client)
        return; // images belong to a page, which came through the client
    std::unique_ptr<Platform::HttpReply> reply =
        m_client->get({ url, 0, std::chrono::milliseconds(m_stallTimer->interval()) });
    Platform::HttpReply *asked = reply.get();
    asked->finished = [this, asked, url] { imageFinished(asked, url); };
    asked->headersReceived = [this, asked] {
        const auto found = m_imageBytesInFlight.find(asked);
        if (found != m_imageBytesInFlight.end())
            imageProgress(asked, found->second); // its declared length is known now
    };
    asked->progress = [this, asked](qint64 received) { imageProgress(asked, received); };
    m_imageReplies.emplace(asked, std::move(reply));
    m_imageBytesInFlight.emplace(asked, 0);
}

// The page's images may together bring at most maxPageImageBytes: an image that would go beyond,
// by what it has brought or by the length its server declares, is dropped with what it brought.
// So is one whose answer is no success (redirects included), at its head.
void TWebBrowser::imageProgress(Platform::HttpReply *asked, qint64 received)
{
    const auto found = m_imageBytesInFlight.find(asked);
    if (found == m_imageBytesInFlight.end())
        return;
    m_imageBytes += received - found->second;
    found->second = received;
    const int status = asked->status();
    const qint64 declared = asked->contentLength();
    if ((status != 0 && (status < 200 || status >= 300))
        || m_imageBytes > Platform::maxPageImageBytes
        || (declared > received
            && m_imageBytes + declared - received > Platform::maxPageImageBytes)) {
        m_imageBytes -= received;
        m_imageBytesInFlight.erase(found);
        m_imageReplies.erase(asked); // aborts it
    }
}

void TWebBrowser::imageFinished(Platform::HttpReply *asked, const QUrl &url)
{
    const auto found = m_imageReplies.find(asked);
    if (found == m_imageReplies.end())
        return;
    const std::unique_ptr<Platform::HttpReply> reply = std::move(found->second);
    m_imageReplies.erase(found);
    m_imageBytesInFlight.erase(asked);
    const int status = reply->status();
    if (reply->failure() != Platform::HttpFailure::None || status < 200 || status >= 300)
        return;
    // The picture's size is read from its header: one beyond what the page may still show is
    // never decoded.
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()
        || qint64(size.width()) * size.height() > Platform::maxPagePixels - m_imagePixels)
        return;
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return;
    m_imagePixels += qint64(size.width()) * size.height();
    const auto cost = static_cast<int>(image.sizeInBytes() / 1024 + 1);
    QTextDocument *document = m_view->document();
    // The document asks for each image once and keeps what it got; this replaces the pixel.
    document->addResource(QTextDocument::ImageResource, url, image);
    m_images.insert(url, new QImage(std::move(image)), cost);
    document->markContentsDirty(0, document->characterCount());
}
