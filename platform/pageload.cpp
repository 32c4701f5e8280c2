#include "platform/pageload.h"

#include <atomic>

#include <QStringDecoder>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include "platform/address.h"
#include "platform/pagehtml.h"

namespace Platform {

namespace {

    constexpr int maxRedirects = 5;
    constexpr qint64 maxPageBytes = 4 * 1024 * 1024;
    // What the network may hold for us unread, e.g. while the save dialog is open.
    constexpr qint64 readBufferBytes = 1024 * 1024;
    constexpr std::chrono::milliseconds defaultStallTimeout { 30000 };
    constexpr std::chrono::milliseconds defaultPageDeadline { 60000 };
    constexpr std::chrono::milliseconds defaultParseTimeLimit { 5000 };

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

} // namespace

// What a worker is given and gives back. The loader sets `abandoned` when it no longer wants the
// result; the worker reads nothing else the loader may change.
struct PageLoad::Parse
{
    QByteArray body;
    QString contentType;
    QUrl url;
    QFont font;
    SanitizePage sanitize;
    std::chrono::milliseconds timeLimit;
    QThread *home; // where the document goes to live
    std::atomic<bool> abandoned = false;

    bool moduleAnswered = false;
    SanitizedPage::Outcome outcome = SanitizedPage::Outcome::Abandoned;
    std::unique_ptr<QTextDocument> document;

    // Runs on the worker thread.
    void run()
    {
        const QByteArray utf8 = decodeHtml(body, contentType).toUtf8();
        body.clear();
        const PageStop stop { &abandoned, std::chrono::steady_clock::now() + timeLimit };
        SanitizedPage page;
        moduleAnswered = sanitize(httpInterfaceVersion, utf8, url, stop, &page);
        outcome = page.outcome;
        if (!moduleAnswered || outcome != SanitizedPage::Outcome::Read || abandoned)
            return;
        auto built = std::make_unique<QTextDocument>();
        built->setDefaultFont(font);
        built->setBaseUrl(url);
        // Until the page view answers for it, the document reads nothing itself.
        built->setResourceProvider([](const QUrl &) { return QVariant(QString()); });
        built->setHtml(page.html);
        built->setResourceProvider({});
        built->moveToThread(home);
        document = std::move(built);
    }
};

PageLoad::PageLoad(Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_handlers(std::move(handlers))
    , m_parseTimeLimit(defaultParseTimeLimit)
    , m_stallTimer(new QTimer(this))
    , m_deadline(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(defaultStallTimeout);
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(defaultPageDeadline);
    connect(m_stallTimer, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("O servidor não respondeu a tempo.")); });
    connect(m_deadline, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("A página demorou demais para chegar.")); });
}

// A worker still reading stops at its next step; it is waited for, so that none outlives us.
PageLoad::~PageLoad()
{
    abandon();
    for (const auto &[thread, parse] : m_parses)
        parse->abandoned = true;
    for (const auto &[thread, parse] : m_parses)
        thread->wait();
}

void PageLoad::setStallTimeout(std::chrono::milliseconds timeout)
{
    m_stallTimer->setInterval(timeout);
}

std::chrono::milliseconds PageLoad::stallTimeout() const
{
    return m_stallTimer->intervalAsDuration();
}

void PageLoad::setPageDeadline(std::chrono::milliseconds deadline)
{
    m_deadline->setInterval(deadline);
}

void PageLoad::start(const QUrl &url, const QFont &font)
{
    abandon();
    m_location = url;
    m_font = font;
    m_redirects = 0;
    if (!m_sanitize)
        m_sanitize = loadPageSanitizer(); // a worker must never find it missing
    if (!m_client)
        m_client = loadHttpClient(this);
    m_deadline->start();
    request(url);
}

void PageLoad::abandon()
{
    m_stallTimer->stop();
    m_deadline->stop();
    m_reply.reset(); // aborts it
    m_body.clear();
    m_mode = Mode::Idle;
    if (m_parse) {
        m_parse->abandoned = true;
        m_parse.reset();
    }
}

// Redirects are followed here, so each target is checked like an address given to start.
void PageLoad::request(const QUrl &url)
{
    m_reply = m_client->get({ url, readBufferBytes, {} });
    m_mode = Mode::Waiting;
    m_body.clear();
    m_reply->headersReceived = [this] { headReceived(); };
    m_reply->readyRead = [this] { replyReadyRead(); };
    m_reply->finished = [this] { replyFinished(); };
    m_stallTimer->start();
}

// Decides, once the answer's head is in, what its body is for. Only a page's body is read here:
// a redirect or a failure ends at its head, and any other answer is handed over as a download.
// Tells whether the reply goes on here: a page, or an answer whose head has not come yet.
bool PageLoad::headReceived()
{
    if (m_mode == Mode::Page)
        return true;
    if (m_mode != Mode::Waiting)
        return false;
    const int status = m_reply->status();
    if (status == 0)
        return true;
    if (isRedirect(status) && m_reply->redirectTarget().isValid()) {
        followRedirect(); // a new reply, with callbacks of its own
    } else if (status < 200 || status >= 300) {
        fail(failureReason(*m_reply));
    } else if (!isHtml(*m_reply)) {
        m_stallTimer->stop();
        m_deadline->stop();
        m_mode = Mode::Idle;
        const QString name = downloadName();
        m_handlers.download(std::move(m_reply), name);
    } else if (m_reply->contentLength() > maxPageBytes) {
        fail(QStringLiteral("A página é grande demais."));
    } else {
        m_mode = Mode::Page;
        return true;
    }
    return false;
}

void PageLoad::replyReadyRead()
{
    m_stallTimer->start();
    if (!headReceived() || m_mode != Mode::Page)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > maxPageBytes)
        fail(QStringLiteral("A página é grande demais."));
}

void PageLoad::replyFinished()
{
    if (!headReceived())
        return; // ended at its head, followed, or handed over as a download
    if (m_mode == Mode::Waiting || m_reply->failure() != HttpFailure::None) {
        fail(failureReason(*m_reply)); // no head, or a broken transfer
        return;
    }
    m_body += m_reply->readAll();
    if (m_body.size() > maxPageBytes)
        fail(QStringLiteral("A página é grande demais."));
    else
        startParse();
}

void PageLoad::followRedirect()
{
    const QUrl target = m_reply->url().resolved(m_reply->redirectTarget());
    m_stallTimer->stop();
    m_reply.reset();
    m_mode = Mode::Idle;
    if (++m_redirects > maxRedirects) {
        fail(QStringLiteral("Redirecionamentos demais."));
        return;
    }
    if (!isAllowedAddress(target, m_loopbackHttp)) {
        fail(QStringLiteral("Redirecionamento para um endereço sem https recusado."));
        return;
    }
    request(target);
}

// The page has come whole: the network is done with, and a worker reads it.
void PageLoad::startParse()
{
    auto parse = std::make_shared<Parse>();
    parse->body = std::move(m_body);
    parse->contentType = m_reply->contentType();
    parse->url = m_reply->url();
    parse->font = m_font;
    parse->sanitize = m_sanitize;
    parse->timeLimit = m_parseTimeLimit;
    parse->home = thread();
    m_stallTimer->stop();
    m_deadline->stop();
    m_reply.reset();
    m_body.clear();
    m_mode = Mode::Idle;

    QThread *worker = QThread::create([parse] { parse->run(); });
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker] { parsed(worker); });
    m_parses.emplace(worker, parse);
    m_parse = parse;
    worker->start();
}

void PageLoad::parsed(QThread *thread)
{
    const auto found = m_parses.find(thread);
    if (found == m_parses.end())
        return;
    const std::shared_ptr<Parse> parse = found->second;
    m_parses.erase(found);
    thread->deleteLater();
    if (parse != m_parse)
        return; // abandoned: its document, if any, goes with it
    m_parse.reset();
    if (!parse->moduleAnswered) {
        fail(QStringLiteral("O navegador não pôde ser iniciado."));
    } else if (parse->outcome == SanitizedPage::Outcome::TooComplex) {
        fail(QStringLiteral("A página é complexa demais."));
    } else if (parse->document) {
        m_handlers.pageRead(std::move(parse->document), parse->url);
    }
}

void PageLoad::fail(const QString &reason)
{
    abandon();
    m_handlers.failed(reason);
}

QString PageLoad::downloadName() const
{
    QString name = m_location.fileName();
    if (name.isEmpty() && m_reply)
        name = m_reply->url().fileName();
    name = name.section(QLatin1Char('\\'), -1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("download");
    return name;
}

} // namespace Platform
