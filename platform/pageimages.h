#pragma once

// A page's images, with no widgets: each resource the page view asks for is answered at once,
// with an image when it has come, or else one transparent pixel while it is fetched through the
// HTTP client (or for good, when it is refused or fails); anything else, such as a style sheet,
// gets an empty text, so that the view never reads a name as a local file. Images are fetched over
// the addresses the browser allows (platform/address.h), each once, and go into the page's
// document and a small cache. A page's images may bring at most 16 MiB and show 32 megapixels, at
// most 32 of them; a picture whose header declares more than is left is never decoded, and those
// still coming when the deadline has passed again after the page came are dropped.

#include <chrono>
#include <map>
#include <memory>

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>

class QTextDocument;
class QTimer;

namespace Platform {

class HttpClient;
class HttpReply;

class PageImages final : public QObject
{
    Q_OBJECT

public:
    explicit PageImages(QObject *parent = nullptr);
    ~PageImages() override;
    Q_DISABLE_COPY_MOVE(PageImages)

    // How long one image may go without receiving anything (30 s).
    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    // How long the images have once the page has come (60 s).
    void setDeadline(std::chrono::milliseconds deadline);
    // Lets images come over plain http on the loopback host: for tests only.
    void setLoopbackHttpAllowed(bool allowed) { m_loopbackHttp = allowed; }

    // A new page: its images resolve against `url`, are fetched through `client` and go into
    // `document`. Those of the former page still coming are dropped.
    void startPage(QTextDocument *document, const QUrl &url, HttpClient *client);
    void stop();

    // What the page's document gets for a resource it names.
    QVariant resource(int type, const QUrl &name);

private:
    void fetch(const QUrl &url);
    void progress(HttpReply *asked, qint64 received);
    void finished(HttpReply *asked, const QUrl &url);

    bool m_loopbackHttp = false;
    std::chrono::milliseconds m_stallTimeout;
    QPointer<QTextDocument> m_document;
    QUrl m_pageUrl;
    HttpClient *m_client = nullptr;
    // The images of the page shown: each fetched once, with what they have cost so far.
    std::map<HttpReply *, std::unique_ptr<HttpReply>> m_replies;
    std::map<HttpReply *, qint64> m_bytesInFlight;
    QSet<QUrl> m_asked;
    qint64 m_bytes = 0;
    qint64 m_pixels = 0;
    QCache<QUrl, QImage> m_cache;
    QTimer *m_deadline; // images still coming when it ends are dropped
};

} // namespace Platform
