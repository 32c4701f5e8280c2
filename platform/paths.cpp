/*
 * Turns a backslash-separated relative path into one under `base`, matching each missing part to
 * an existing entry that differs only in letter case.
 */
#include "platform/paths.h"

#include <QFileInfo>

namespace Platform {

QString resolvePath(const QString &relativePath, const QDir &base)
{
    QString resolved = base.absolutePath();
    const QStringList parts = relativePath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString name = part;
        const QDir folder(resolved);
        // A part that exists, or is "." or "..", is kept as written; so is a missing one with no
        // match, so the result may name nothing.
        if (part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(folder.filePath(part))) {
            // Entries come sorted by name, so among several that differ only in case, the first
            // wins.
            const QStringList entries = folder.entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
            }
        }
        resolved = folder.filePath(name);
    }
    return resolved;
}

} // namespace Platform
