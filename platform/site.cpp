/*
 * Builds addresses under a site's base URL and holds the program's own site, made once per run.
 */
#include "platform/site.h"

namespace Platform {

QString Site::address(const QString &path) const
{
    return base.resolved(QUrl(path)).toString();
}

const Site &makerSite()
{
    static const Site site { QStringLiteral("www.lumo.example"),
        QUrl(QStringLiteral("https://www.lumo.example")) };
    return site;
}

} // namespace Platform
