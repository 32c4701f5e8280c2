#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

// The maker's web site: its domain (the main window's caption and logo text) and the address
// every download and the notice page lie under. The program has one, fixed in makerSite();
// tests build their own, such as a server on the loopback address.
struct Site
{
    QString domain;
    QUrl base;

    QString address(const QString &path) const;
};

const Site &makerSite();

} // namespace Platform
