#include "platform/address.h"

#include <algorithm>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace Platform {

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

bool isAllowedAddress(const QUrl &url, bool loopbackHttp)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https")
        || (loopbackHttp && scheme == QStringLiteral("http") && isLoopbackHost(url.host()));
}

} // namespace Platform
