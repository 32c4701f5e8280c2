/*
 * Finds the HTTP module beside the program and resolves its two exported entry points on demand,
 * turning any failure to load or resolve into a runtime_error that carries the loader's message.
 * failureReason turns a reply's status, or else its failure kind, into a message for the user.
 */
#include "platform/http.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QLibrary>

namespace Platform {

QString failureReason(const HttpReply &reply)
{
    const int status = reply.status();
    // A 4xx or 5xx status takes precedence over the transport failure: a status of 404 gives "O
    // servidor respondeu 404."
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

namespace {

    // The module lies in lib/lumo beside the program's folder: build/lib/lumo in a build tree,
    // /usr/lib/lumo for /usr/bin/lumo. It stays loaded until the program ends.
    QLibrary &httpModule()
    {
        // resolve() loads the library on first use, and this one static QLibrary serves both
        // loaders, so the module is loaded only once.
        static QLibrary module(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_http"));
        return module;
    }

    [[noreturn]] void moduleFailed()
    {
        throw std::runtime_error(QStringLiteral("O navegador não pôde ser iniciado: %1")
                                     .arg(httpModule().errorString())
                                     .toStdString());
    }

} // namespace

std::unique_ptr<HttpClient> loadHttpClient(QObject *owner)
{
    const auto make = reinterpret_cast<MakeHttpClient>(httpModule().resolve("lumo_http_client"));
    // The interface version is passed along so that a module built for other interfaces returns
    // null rather than an object that does not match.
    HttpClient *client = make ? make(httpInterfaceVersion, owner) : nullptr;
    if (!client)
        moduleFailed();
    return std::unique_ptr<HttpClient>(client);
}

SanitizePage loadPageSanitizer()
{
    const auto sanitize =
        reinterpret_cast<SanitizePage>(httpModule().resolve("lumo_sanitize_page"));
    if (!sanitize)
        moduleFailed();
    return sanitize;
}

} // namespace Platform
