#pragma once

// What belongs to this machine rather than to a link: a JSON object in lumo's configuration folder
// (~/.config/lumo/configuracoes.json on Linux), read at each use and written whole or not at all
// (platform/files.h). A key holds a text, or JSON kept as JSON (the custom receivers' list).
// Writing one key keeps every other as it was. A file that cannot be read (not a JSON object,
// larger than settingsMaxBytes, no regular file, not readable) is never written over: it is renamed
// aside under a name that says so ("configuracoes-ilegivel.json", then
// "configuracoes-ilegivel-2.json", …) and the settings start empty; when even that fails, nothing
// is written until the user mends it. What became of such a file is told in the user's words, for
// the caller to show once.

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/services.h"

namespace Platform {

// Far above what any use reaches: a custom receiver takes about 2 KiB at most.
inline constexpr qint64 settingsMaxBytes = qint64(64) * 1024 * 1024;

QString settingsPath();

struct SettingsRead
{
    QJsonObject values; // empty when there are none, or none could be read
    // Why the file could not be read and where it went, in the user's words; empty when it was
    // read or there is none.
    QString problem;
    bool blocked = false; // the unreadable file is still there: nothing may be written over it
};

// Reads the settings, putting an unreadable file aside first.
SettingsRead readSettings(const QString &path);

// The text kept under `key`; a list or an object as its compact JSON text; empty when none.
QString settingText(const QJsonObject &values, const QString &key);
QString readSetting(const QString &path, const QString &key, QString *problem = nullptr);

// Keeps `value` under `key` and every other key as it was; the cause in the user's words when it
// could not be written. `problem` gets what readSettings said of the file found.
std::optional<QString> writeSetting(
    const QString &path, const QString &key, const QJsonValue &value, QString *problem = nullptr);

// Gives `services` the settings kept in the file at `path()`: setting, keepSetting and
// keepSettingJson. What became of a file that could not be read is told through
// services.showError, once.
void useSettingsFile(Services &services, std::function<QString()> path);

} // namespace Platform
