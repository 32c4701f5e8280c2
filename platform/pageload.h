#pragma once

// One load of the browser, with no widgets: the address is asked for through the HTTP module
// (platform/http.h, loaded at the first load), redirects are followed within the address policy
// (platform/address.h), and the answer's head decides. A page's body is read within its size cap,
// its stall timeout and its deadline, then a worker thread decodes its charset, reads it through
// the page sanitizer (platform/pagehtml.h) and builds its text document, which comes back through
// the event loop to `pageRead`. An answer that is no page goes to `download`, and a failure to
// `failed` with its reason. Starting another load, or destroying the loader, abandons the one
// under way, a parse included: the parse stops at its next step and its result is dropped.

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QString>
#include <QUrl>

#include "platform/http.h"

class QTextDocument;
class QThread;
class QTimer;

namespace Platform {

class PageLoad final : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        // The page, its document living on the loader's thread; `url` is where it came from.
        std::function<void(std::unique_ptr<QTextDocument> page, const QUrl &url)> pageRead;
        std::function<void(const QString &reason)> failed;
        // An answer that is a file: its head has come with a success, its body is unread.
        std::function<void(std::unique_ptr<HttpReply> reply, const QString &fileName)> download;
    };

    explicit PageLoad(Handlers handlers, QObject *parent = nullptr);
    ~PageLoad() override;
    Q_DISABLE_COPY_MOVE(PageLoad)

    // How long the answer may go without sending anything (30 s).
    void setStallTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds stallTimeout() const;
    // How long a page may take from start to its last byte (60 s).
    void setPageDeadline(std::chrono::milliseconds deadline);
    // How long reading a page that has come may take before it counts as too complex (5 s).
    void setParseTimeLimit(std::chrono::milliseconds limit) { m_parseTimeLimit = limit; }
    // Lets redirects reach plain http on the loopback host: for tests only.
    void setLoopbackHttpAllowed(bool allowed) { m_loopbackHttp = allowed; }

    // Starts loading the address, abandoning the load under way; a page is written in `font`.
    // Throws std::runtime_error with the user's text when the HTTP module cannot be loaded.
    void start(const QUrl &url, const QFont &font);
    void abandon();
    // The module's client, once a load has started; null before.
    HttpClient *client() const { return m_client.get(); }

private:
    enum class Mode { Idle, Waiting, Page };
    struct Parse;

    void request(const QUrl &url);
    bool headReceived();
    void replyReadyRead();
    void replyFinished();
    void followRedirect();
    void startParse();
    void parsed(QThread *thread);
    void fail(const QString &reason);
    QString downloadName() const;

    Handlers m_handlers;
    bool m_loopbackHttp = false;
    std::chrono::milliseconds m_parseTimeLimit;
    QUrl m_location; // the address started from, before any redirect
    QFont m_font;
    std::unique_ptr<HttpClient> m_client;
    SanitizePage m_sanitize = nullptr;
    std::unique_ptr<HttpReply> m_reply;
    Mode m_mode = Mode::Idle;
    int m_redirects = 0;
    QByteArray m_body;
    std::shared_ptr<Parse> m_parse; // the current load's, while it runs
    std::map<QThread *, std::shared_ptr<Parse>> m_parses; // every worker still running
    QTimer *m_stallTimer;
    QTimer *m_deadline;
};

} // namespace Platform
