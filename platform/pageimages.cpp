#include "platform/pageimages.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>
#include <QTimer>

#include "platform/address.h"
#include "platform/http.h"
#include "platform/pagehtml.h"

namespace Platform {

namespace {

    // What a page's images may cost: the bytes received for them, and their decoded pixels.
    constexpr qint64 maxPageImageBytes = 16 * 1024 * 1024;
    constexpr qint64 maxPagePixels = 32 * 1024 * 1024;
    constexpr int cacheKiB = static_cast<int>(maxPagePixels * 4 / 1024);
    constexpr std::chrono::milliseconds defaultStallTimeout { 30000 };
    constexpr std::chrono::milliseconds defaultDeadline { 60000 };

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

PageImages::PageImages(QObject *parent)
    : QObject(parent)
    , m_stallTimeout(defaultStallTimeout)
    , m_cache(cacheKiB)
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(defaultDeadline);
    connect(m_deadline, &QTimer::timeout, this, &PageImages::stop);
}

PageImages::~PageImages()
{
    stop();
}

void PageImages::setDeadline(std::chrono::milliseconds deadline)
{
    m_deadline->setInterval(deadline);
}

void PageImages::startPage(QTextDocument *document, const QUrl &url, HttpClient *client)
{
    stop();
    m_document = document;
    m_pageUrl = url;
    m_client = client;
    m_asked.clear();
    m_bytes = 0;
    m_pixels = 0;
    m_deadline->start(); // the images have as long as a page had
}

void PageImages::stop()
{
    m_deadline->stop();
    m_replies.clear(); // aborts them
    m_bytesInFlight.clear();
}

// Every resource gets a value: an image when there is one, or else one transparent pixel while it
// is fetched (or for good, when it is refused or fails); an empty text for anything else.
QVariant PageImages::resource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    const QUrl url = m_pageUrl.resolved(name);
    if (const QImage *image = m_cache.object(url))
        return *image;
    fetch(url);
    return noImage();
}

void PageImages::fetch(const QUrl &url)
{
    if (!m_client || !isAllowedAddress(url, m_loopbackHttp) || m_asked.contains(url)
        || m_asked.size() >= PageCaps::images)
        return;
    m_asked.insert(url);
    std::unique_ptr<HttpReply> reply = m_client->get({ url, 0, m_stallTimeout });
    HttpReply *asked = reply.get();
    asked->finished = [this, asked, url] { finished(asked, url); };
    asked->headersReceived = [this, asked] {
        const auto found = m_bytesInFlight.find(asked);
        if (found != m_bytesInFlight.end())
            progress(asked, found->second); // its declared length is known now
    };
    asked->progress = [this, asked](qint64 received) { progress(asked, received); };
    m_replies.emplace(asked, std::move(reply));
    m_bytesInFlight.emplace(asked, 0);
}

// The page's images may together bring at most maxPageImageBytes: an image that would go beyond,
// by what it has brought or by the length its server declares, is dropped with what it brought.
// So is one whose answer is no success (redirects included), at its head.
void PageImages::progress(HttpReply *asked, qint64 received)
{
    const auto found = m_bytesInFlight.find(asked);
    if (found == m_bytesInFlight.end())
        return;
    m_bytes += received - found->second;
    found->second = received;
    const int status = asked->status();
    const qint64 declared = asked->contentLength();
    if ((status != 0 && (status < 200 || status >= 300)) || m_bytes > maxPageImageBytes
        || (declared > received && m_bytes + declared - received > maxPageImageBytes)) {
        m_bytes -= received;
        m_bytesInFlight.erase(found);
        m_replies.erase(asked); // aborts it
    }
}

void PageImages::finished(HttpReply *asked, const QUrl &url)
{
    const auto found = m_replies.find(asked);
    if (found == m_replies.end())
        return;
    const std::unique_ptr<HttpReply> reply = std::move(found->second);
    m_replies.erase(found);
    m_bytesInFlight.erase(asked);
    const int status = reply->status();
    if (reply->failure() != HttpFailure::None || status < 200 || status >= 300)
        return;
    // The picture's size is read from its header: one beyond what the page may still show is
    // never decoded.
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPagePixels - m_pixels)
        return;
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return;
    m_pixels += qint64(size.width()) * size.height();
    const auto cost = static_cast<int>(image.sizeInBytes() / 1024 + 1);
    if (m_document) {
        // The document asks for each image once and keeps what it got; this replaces the pixel.
        m_document->addResource(QTextDocument::ImageResource, url, image);
        m_document->markContentsDirty(0, m_document->characterCount());
    }
    m_cache.insert(url, new QImage(std::move(image)), cost);
}

} // namespace Platform
