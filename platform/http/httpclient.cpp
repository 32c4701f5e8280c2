// The module lumo_http: the browser's HTTP client over the toolkit's network library, and its page
// sanitizer, loaded by Platform::loadHttpClient the first time the browser needs it.
#include <array>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "platform/http.h"
#include "platform/pagehtml.h"

namespace {

// Calls a callback through a copy, since the reply it belongs to may be destroyed inside it.
template <typename... Args> void call(const std::function<void(Args...)> &callback, Args... args)
{
    // The copy keeps the function alive even if the Reply that owns the callback is destroyed
    // while it runs; an empty callback is not called at all.
    if (const auto copy = callback)
        copy(args...);
}

class Reply final : public Platform::HttpReply
{
public:
    // Each connection uses the QNetworkReply as its context, so it also ends when that reply is
    // deleted; the four handles are kept so the destructor can cut them sooner.
    explicit Reply(QNetworkReply *reply)
        : m_reply(reply)
    {
        // The lambdas capture this, so they must not outlive the Reply; the destructor disconnects
        // them before anything else.
        m_connections[0] = QObject::connect(
            m_reply, &QNetworkReply::readyRead, m_reply, [this] { call(readyRead); });
        m_connections[1] = QObject::connect(
            m_reply, &QNetworkReply::finished, m_reply, [this] { call(finished); });
        // The total size reported by downloadProgress is dropped, and only the bytes received so
        // far are passed on.
        m_connections[2] = QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_reply,
            [this](qint64 received, qint64) { call(progress, received); });
        // metaDataChanged signals that the headers have arrived, so the status, type and length
        // can be read from this point on.
        m_connections[3] = QObject::connect(
            m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] { call(headersReceived); });
    }
    ~Reply() override
    {
        // Disconnecting first keeps abort(), which emits finished, from calling the callbacks of
        // an object that is being destroyed.
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        // The QPointer is null if the reply was already deleted along with its manager;
        // deleteLater is used because this destructor may run inside one of the reply's own
        // signals.
        if (m_reply) {
            m_reply->abort();
            m_reply->deleteLater();
        }
    }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;

    QUrl url() const override { return m_reply->url(); }
    int status() const override
    {
        // Before the headers arrive the attribute is an invalid variant, and toInt() turns it into
        // 0.
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    QString contentType() const override
    {
        return m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    }
    qint64 contentLength() const override
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // A missing header gives an invalid variant, which is mapped to -1.
        return length.isValid() ? length.toLongLong() : -1;
    }
    QUrl redirectTarget() const override
    {
        return m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    }
    Platform::HttpFailure failure() const override
    {
        // Errors meaning the server could not be reached or the connection dropped count as
        // Connection; every other error, including HTTP-level ones, counts as Other, and for those
        // failureReason relies on the status.
        switch (m_reply->error()) {
        case QNetworkReply::NoError:
            return Platform::HttpFailure::None;
        case QNetworkReply::SslHandshakeFailedError:
            return Platform::HttpFailure::Secure;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            return Platform::HttpFailure::Connection;
        default:
            return Platform::HttpFailure::Other;
        }
    }
    bool isFinished() const override { return m_reply->isFinished(); }
    QByteArray readAll() override { return m_reply->readAll(); }

private:
    QPointer<QNetworkReply> m_reply;
    std::array<QMetaObject::Connection, 4> m_connections;
};

class Client final : public Platform::HttpClient
{
public:
    // The manager is parented to owner, which deletes it; the Client keeps only a guarded pointer
    // to it.
    explicit Client(QObject *owner)
        : m_manager(new QNetworkAccessManager(owner))
    { }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    std::unique_ptr<Platform::HttpReply> get(const Platform::HttpRequest &request) override
    {
        // Once the owner has deleted the manager, get returns null.
        if (!m_manager)
            return nullptr;
        QNetworkRequest asked(request.url);
        // With the manual policy, a 3xx reply comes back as it is, and its target is read through
        // redirectTarget().
        asked.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // No timeout is set when the requested one is zero.
        if (request.transferTimeout.count() > 0)
            asked.setTransferTimeout(static_cast<int>(request.transferTimeout.count()));
        QNetworkReply *reply = m_manager->get(asked);
        // For Qt a read buffer size of 0 means unlimited, which matches the meaning of 0 in
        // HttpRequest.
        reply->setReadBufferSize(request.readBufferBytes);
        return std::make_unique<Reply>(reply);
    }

private:
    QPointer<QNetworkAccessManager> m_manager; // a child of the owner, which may go first
};

} // namespace

extern "C" Q_DECL_EXPORT Platform::HttpClient *lumo_http_client(
    int interfaceVersion, QObject *owner)
{
    // A version mismatch returns null, which loadHttpClient turns into a runtime_error.
    if (interfaceVersion != Platform::httpInterfaceVersion)
        return nullptr;
    return new Client(owner);
}

extern "C" Q_DECL_EXPORT bool lumo_sanitize_page(int interfaceVersion, const QByteArray &utf8,
    const QUrl &base, const Platform::PageStop &stop, Platform::SanitizedPage *page)
{
    // For another version the function returns false and leaves *page untouched; otherwise it
    // writes the sanitized page and returns true.
    if (interfaceVersion != Platform::httpInterfaceVersion)
        return false;
    *page = Platform::sanitizePage(utf8, base, stop);
    return true;
}
