#pragma once

// The browser's way to the web, apart from the toolkit's network library: that library and what
// it pulls in (Kerberos, proxies, TLS) take milliseconds to load, so the program loads it only
// when the browser first needs it, through the module lumo_http (platform/http/). The module also
// holds the page sanitizer (platform/pagehtml.h) and the HTML parser it links. This header is all
// the program and the module share: plain interfaces, no Qt network types.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QUrl>

class QObject;

namespace Platform {

struct PageStop;
struct SanitizedPage;

enum class HttpFailure { None, Secure, Connection, Other };

// One answer from a web server, read while it arrives. The callbacks run on the thread that asked
// for it, from its event loop; the reply may be destroyed inside them, which aborts it.
class HttpReply
{
public:
    virtual ~HttpReply() = default;
    virtual QUrl url() const = 0;
    virtual int status() const = 0; // 0 until the answer's head has come
    virtual QString contentType() const = 0;
    virtual qint64 contentLength() const = 0; // -1 when the server did not say
    virtual QUrl redirectTarget() const = 0; // as the server sent it, possibly relative
    virtual HttpFailure failure() const = 0;
    virtual bool isFinished() const = 0;
    virtual QByteArray readAll() = 0;

    std::function<void()> headersReceived; // status, type and length are known from here on
    std::function<void()> readyRead;
    std::function<void()> finished;
    std::function<void(qint64 received)> progress;
};

struct HttpRequest
{
    QUrl url;
    qint64 readBufferBytes = 0; // 0: no limit
    std::chrono::milliseconds transferTimeout { 0 }; // 0: none
};

// Asks web servers for addresses; redirects are never followed, the caller does that.
class HttpClient
{
public:
    virtual ~HttpClient() = default;
    virtual std::unique_ptr<HttpReply> get(const HttpRequest &request) = 0;
};

// Why an answer failed, in the user's words: the status the server gave (4xx and 5xx), a secure
// connection that failed, no connection; empty for any other failure.
QString failureReason(const HttpReply &reply);

// Loads the module and makes a client whose connections belong to `owner`. Throws
// std::runtime_error with the user's text when the module cannot be loaded.
std::unique_ptr<HttpClient> loadHttpClient(QObject *owner);

// Loads the module as loadHttpClient does and finds its page sanitizer, which may run on any
// thread.
using SanitizePage = bool (*)(int interfaceVersion, const QByteArray &utf8, const QUrl &base,
    const PageStop &stop, SanitizedPage *page);
SanitizePage loadPageSanitizer();

// What the module exports, for this version of the interfaces: lumo_http_client, and
// lumo_sanitize_page (sanitizePage of platform/pagehtml.h, false for another version).
inline constexpr int httpInterfaceVersion = 3;
using MakeHttpClient = HttpClient *(*)(int interfaceVersion, QObject *owner);

} // namespace Platform
