#include "platform/webbrowser.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/http.h"

namespace Platform {

namespace {

    constexpr int maxRedirects = 5;
    constexpr qint64 maxPageBytes = 4 * 1024 * 1024;
    constexpr qint64 maxImageBytes = 8 * 1024 * 1024;
    constexpr int maxImagesPerPage = 32;
    constexpr int imageCacheKiB = 16 * 1024;
    // What the network may hold for us unread, e.g. while the save dialog is open.
    constexpr qint64 readBufferBytes = 1024 * 1024;
    constexpr std::chrono::milliseconds defaultStallTimeout { 30000 };

    QString pageFailedText()
    {
        return QStringLiteral("Não foi possível carregar a página.");
    }

    // localhost, 127.0.0.0/8 written as four numbers, or ::1.
    bool isLoopbackHost(const QString &host)
    {
        if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
            || host == QStringLiteral("::1"))
            return true;
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4 || parts.front() != QStringLiteral("127"))
            return false;
        return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
            bool number = false;
            const int value = part.toInt(&number, 10);
            return number && !part.isEmpty() && part.size() <= 3 && value >= 0 && value <= 255
                && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        });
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

    QString reasonFor(const HttpReply &reply)
    {
        const int status = reply.status();
        if (status >= 400)
            return QStringLiteral("O servidor respondeu %1.").arg(status);
        switch (reply.failure()) {
        case HttpFailure::Secure:
            return QStringLiteral("A conexão segura falhou.");
        case HttpFailure::Connection:
            return QStringLiteral("Sem conexão com o servidor.");
        case HttpFailure::None:
        case HttpFailure::Other:
            break;
        }
        return {};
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

bool isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https")
        || (scheme == QStringLiteral("http") && isLoopbackHost(url.host()));
}

// The page's view. Its resources come only from the browser's image cache: nothing is read from
// local files, and style sheets or other resources are not loaded.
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
    , m_stack(new QStackedWidget(this))
    , m_view(new Platform::PageView(this, m_stack))
    , m_message(new QLabel(m_stack))
    , m_download(new QWidget(m_stack))
    , m_downloadCaption(new QLabel(m_download))
    , m_progress(new QProgressBar(m_download))
    , m_cancel(new QPushButton(QStringLiteral("Cancelar"), m_download))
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
    m_downloadCaption->setObjectName(QStringLiteral("downloadCaption"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_cancel->setObjectName(QStringLiteral("cancel"));

    auto *downloadLayout = new QVBoxLayout(m_download);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancel);
    downloadLayout->addStretch();
    downloadLayout->addWidget(m_downloadCaption);
    downloadLayout->addLayout(progressRow);
    downloadLayout->addStretch();

    m_stack->addWidget(m_view);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_download);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(Platform::defaultStallTimeout);

    connect(m_view, &QTextBrowser::anchorClicked, this, &TWebBrowser::linkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TWebBrowser::cancelDownload);
    connect(m_stallTimer, &QTimer::timeout, this, &TWebBrowser::stalled);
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

void TWebBrowser::Navigate(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!Platform::isAllowedAddress(url)) {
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
    m_written = 0;
    m_reply->readyRead = [this] { replyReadyRead(); };
    m_reply->finished = [this] { replyFinished(); };
    m_stallTimer->start();
}

// Decides, once the answer's head is in, what its body is for.
void TWebBrowser::classify()
{
    const int status = m_reply->status();
    if (status < 200 || status >= 300) {
        m_mode = Mode::Ignoring; // a redirect or a failure: replyFinished deals with it
    } else if (Platform::isHtml(*m_reply)) {
        m_mode = Mode::Page;
    } else {
        // Asked from the event loop, not from inside the reply's signal: the dialog runs its own.
        m_mode = Mode::Choosing;
        m_stallTimer->stop();
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] { askWhereToSave(generation); },
            Qt::QueuedConnection);
    }
}

void TWebBrowser::replyReadyRead()
{
    m_stallTimer->start();
    if (m_mode == Mode::Waiting)
        classify();
    switch (m_mode) {
    case Mode::Ignoring:
        m_reply->readAll();
        break;
    case Mode::Page:
        m_body += m_reply->readAll();
        if (m_body.size() > Platform::maxPageBytes)
            fail(QStringLiteral("A página é grande demais."));
        break;
    case Mode::Downloading:
        writeAvailable();
        break;
    case Mode::Choosing: // the body waits in the reply until the user has chosen
    case Mode::Waiting:
    case Mode::Idle:
        break;
    }
}

void TWebBrowser::showProgress()
{
    const qint64 total = m_reply->contentLength();
    if (total > 0) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(std::min(m_written, total) * 1000 / total));
    } else {
        m_progress->setRange(0, 0); // length unknown: the bar just moves
    }
}

void TWebBrowser::replyFinished()
{
    if (m_mode == Mode::Waiting)
        classify();
    if (m_mode == Mode::Choosing)
        return; // askWhereToSave goes on once the user has chosen
    m_stallTimer->stop();
    const int status = m_reply->status();
    if (Platform::isRedirect(status) && m_reply->redirectTarget().isValid()) {
        followRedirect();
        return;
    }
    if (m_reply->failure() != Platform::HttpFailure::None || status < 200 || status >= 300) {
        const QString reason = Platform::reasonFor(*m_reply);
        if (m_mode == Mode::Downloading)
            failDownload(reason);
        else
            fail(reason);
        return;
    }
    if (m_mode == Mode::Downloading) {
        if (writeAvailable())
            finishDownload();
        return;
    }
    m_body += m_reply->readAll();
    showPage();
}

void TWebBrowser::stalled()
{
    const QString reason = QStringLiteral("O servidor não respondeu a tempo.");
    if (m_mode == Mode::Downloading)
        failDownload(reason);
    else
        fail(reason);
}

void TWebBrowser::followRedirect()
{
    const QUrl target = m_reply->url().resolved(m_reply->redirectTarget());
    stop();
    if (++m_redirects > Platform::maxRedirects) {
        fail(QStringLiteral("Redirecionamentos demais."));
        return;
    }
    if (!Platform::isAllowedAddress(target)) {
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
    m_view->document()->setBaseUrl(m_pageUrl);
    m_view->setHtml(html);
    m_stack->setCurrentWidget(m_view);
}

void TWebBrowser::askWhereToSave(std::uint64_t generation)
{
    if (generation != m_generation || !m_reply)
        return;
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            .filePath(downloadName());
    const QPointer<TWebBrowser> self(this);
    QString target;
    try {
        target = m_chooseSaveFile(suggested);
    } catch (const std::exception &) {
        target.clear();
    }
    // The dialog ran an event loop: the browser may have gone, or moved on to another address.
    if (!self || generation != m_generation || !m_reply)
        return;
    const QString name = QFileInfo(target).fileName();
    if (target.isEmpty()) {
        stop();
        showMessage(QStringLiteral("Download cancelado."));
        return;
    }
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        stop();
        showMessage(QStringLiteral("Não foi possível gravar %1.").arg(name));
        return;
    }
    m_file = std::move(file);
    m_fileName = name;
    m_mode = Mode::Downloading;
    m_downloadCaption->setText(QStringLiteral("Baixando %1…").arg(name));
    showProgress();
    m_stack->setCurrentWidget(m_download);
    if (!writeAvailable())
        return;
    if (m_reply->isFinished())
        replyFinished();
    else
        m_stallTimer->start();
}

bool TWebBrowser::writeAvailable()
{
    const QByteArray bytes = m_reply->readAll();
    if (m_file->write(bytes) == bytes.size()) {
        m_written += bytes.size();
        showProgress();
        return true;
    }
    const QString name = m_fileName;
    stop();
    showMessage(QStringLiteral("Não foi possível gravar %1.").arg(name));
    return false;
}

void TWebBrowser::finishDownload()
{
    const QString name = m_fileName;
    const bool saved = m_file->commit();
    m_file.reset();
    stop();
    showMessage(saved ? QStringLiteral("Download concluído: %1").arg(name)
                      : QStringLiteral("Não foi possível gravar %1.").arg(name));
}

void TWebBrowser::cancelDownload()
{
    const QString name = m_fileName;
    stop();
    showMessage(QStringLiteral("Download cancelado: %1").arg(name));
}

void TWebBrowser::failDownload(const QString &reason)
{
    const QString name = m_fileName;
    stop();
    QString text = QStringLiteral("O download de %1 não terminou.").arg(name);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    showMessage(text);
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

// Abandons the load under way: its reply is aborted and a download's temporary file removed.
void TWebBrowser::stop()
{
    ++m_generation;
    m_stallTimer->stop();
    m_reply.reset(); // aborts it
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    m_body.clear();
    m_mode = Mode::Idle;
}

void TWebBrowser::stopImages()
{
    m_imageReplies.clear(); // aborts them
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

QVariant TWebBrowser::pageResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    const QUrl url = m_pageUrl.resolved(name);
    if (const QImage *image = m_images.object(url))
        return *image;
    fetchImage(url);
    return {};
}

void TWebBrowser::fetchImage(const QUrl &url)
{
    if (!Platform::isAllowedAddress(url) || m_imagesAsked.contains(url)
        || m_imagesAsked.size() >= Platform::maxImagesPerPage)
        return;
    m_imagesAsked.insert(url);
    if (!m_client)
        return; // images belong to a page, which came through the client
    std::unique_ptr<Platform::HttpReply> reply =
        m_client->get({ url, 0, std::chrono::milliseconds(m_stallTimer->interval()) });
    Platform::HttpReply *asked = reply.get();
    asked->finished = [this, asked, url] { imageFinished(asked, url); };
    asked->progress = [this, asked](qint64 received) {
        if (received > Platform::maxImageBytes)
            m_imageReplies.erase(asked); // aborts it
    };
    m_imageReplies.emplace(asked, std::move(reply));
}

void TWebBrowser::imageFinished(Platform::HttpReply *asked, const QUrl &url)
{
    const auto found = m_imageReplies.find(asked);
    if (found == m_imageReplies.end())
        return;
    const std::unique_ptr<Platform::HttpReply> reply = std::move(found->second);
    m_imageReplies.erase(found);
    const int status = reply->status();
    if (reply->failure() != Platform::HttpFailure::None || status < 200 || status >= 300)
        return;
    QImage image;
    if (!image.loadFromData(reply->readAll()))
        return;
    const auto cost = static_cast<int>(image.sizeInBytes() / 1024 + 1);
    m_images.insert(url, new QImage(std::move(image)), cost);
    // Lays the page out again, which asks for its images anew and now finds this one.
    QTextDocument *document = m_view->document();
    document->markContentsDirty(0, document->characterCount());
}
