#pragma once

#include <QDir>
#include <QString>

namespace Platform {

// Turns one of the program's relative paths ("edison\EDISON.EXE", backslash separated, names
// matched without regard to letter case as on the system the texts were written for) into a path
// under `base`. Each part that does not exist as written takes the name of the first entry of its
// folder that matches it without regard to case; a part with no such entry stays as written.
QString resolvePath(const QString &relativePath, const QDir &base = QDir::current());

} // namespace Platform
