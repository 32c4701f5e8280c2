#include "platform/http.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QLibrary>

namespace Platform {

QString failureReason(const HttpReply &reply)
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

// The module lies in lib/lumo beside the program's folder: build/lib/lumo in a build tree,
// /usr/lib/lumo for /usr/bin/lumo. It stays loaded until the program ends.
std::unique_ptr<HttpClient> loadHttpClient(QObject *owner)
{
    static QLibrary module(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_http"));
    const auto make = reinterpret_cast<MakeHttpClient>(module.resolve("lumo_http_client"));
    HttpClient *client = make ? make(httpInterfaceVersion, owner) : nullptr;
    if (!client) {
        throw std::runtime_error(QStringLiteral("O navegador não pôde ser iniciado: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    }
    return std::unique_ptr<HttpClient>(client);
}

} // namespace Platform
