#include "platform/http.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QLibrary>

namespace Platform {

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
