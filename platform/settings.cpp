/*
 * Keeps the machine's settings as one JSON object in a file, read again at every use and written
 * whole. readSettings is the one way in: when the bytes cannot be read or are no JSON object, it
 * renames the file aside and starts empty, or marks the read blocked when that rename fails.
 * writeSetting reads first, so an unreadable file is moved before anything is written, and refuses
 * to write while blocked. useSettingsFile wraps both into the Services callables and tells each
 * new problem once.
 */
#include "platform/settings.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

#include "platform/files.h"
#include "platform/text.h"

namespace Platform {

namespace {

    // A name beside the file that says it could not be read, and is free.
    QString asideName(const QString &path)
    {
        const QFileInfo file(path);
        const QString stem = file.completeBaseName() + QStringLiteral("-ilegivel");
        const QString suffix =
            file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
        // For ".../configuracoes.json" the tries are "configuracoes-ilegivel.json", then
        // "configuracoes-ilegivel-2.json", "-3" and so on; a name without a suffix gets none.
        for (int n = 1;; ++n) {
            const QString name =
                n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
            const QString aside = file.dir().filePath(name);
            // exists follows links, so a link pointing nowhere reads as missing; the isSymLink
            // test still counts that name as taken.
            if (!QFileInfo::exists(aside) && !QFileInfo(aside).isSymLink())
                return aside;
        }
    }

    // Why the file's bytes are no settings, or nothing.
    std::optional<QString> notSettings(const QByteArray &bytes, QJsonObject &values)
    {
        // values is assigned only when the bytes parse to an object; on either failure it is left
        // as it was.
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return QStringLiteral("não é um texto JSON válido");
        if (!document.isObject())
            return QStringLiteral("não traz um objeto JSON");
        values = document.object();
        return std::nullopt;
    }

} // namespace

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("configuracoes.json"));
}

SettingsRead readSettings(const QString &path)
{
    SettingsRead read;
    const QFileInfo file(path);
    // Neither a file nor a dangling link at path: empty settings and no problem.
    if (!file.exists() && !file.isSymLink())
        return read;
    // A read failure, or a file over settingsMaxBytes, comes back as the cause text instead of
    // bytes.
    const std::variant<QByteArray, QString> bytes =
        readWhole(path, settingsMaxBytes, QStringLiteral("passa de 64 MiB"));
    const auto *why = std::get_if<QString>(&bytes);
    std::optional<QString> cause = why ? std::optional<QString>(*why) : std::nullopt;
    if (!cause)
        cause = notSettings(std::get<QByteArray>(bytes), read.values);
    if (!cause)
        return read;
    read.values = QJsonObject();
    const QString name = quoted(file.fileName());
    const QString aside = asideName(path);
    // Once renamed, nothing is left at path, so the next read finds no file and nothing is
    // blocked.
    if (QDir().rename(path, aside)) {
        read.problem = QStringLiteral("O arquivo de configurações %1 não pôde ser lido (%2). Ele "
                                      "foi guardado à parte, como %3, e as configurações "
                                      "recomeçam vazias.")
                           .arg(name, *cause, quoted(QFileInfo(aside).fileName()));
        return read;
    }
    // The unreadable file stays at path: writeSetting refuses while blocked, and every later read
    // tries the rename again.
    read.blocked = true;
    read.problem = QStringLiteral("O arquivo de configurações %1 não pôde ser lido (%2) nem "
                                  "guardado à parte (%3). O lumo segue sem ele e não escreve "
                                  "nele.")
                       .arg(name, *cause,
                           writeFailureCause(
                               inspectWritePlace(aside), QStringLiteral("não pôde ser renomeado")));
    return read;
}

QString settingText(const QJsonObject &values, const QString &key)
{
    const QJsonValue value = values.value(key);
    // Lists and objects come back as compact JSON, such as ["a",1]; strings as their text;
    // numbers, booleans, null and a missing key as an empty text, which QJsonValue::toString gives
    // for them.
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toString();
}

QString readSetting(const QString &path, const QString &key, QString *problem)
{
    // The file is read whole at each call, and this read may itself rename an unreadable file
    // aside.
    const SettingsRead read = readSettings(path);
    if (problem)
        *problem = read.problem;
    return settingText(read.values, key);
}

std::optional<QString> writeSetting(
    const QString &path, const QString &key, const QJsonValue &value, QString *problem)
{
    SettingsRead read = readSettings(path);
    if (problem)
        *problem = read.problem;
    const QString name = quoted(QFileInfo(path).fileName());
    if (read.blocked)
        return QStringLiteral("As configurações não foram salvas em %1: o arquivo que lá está "
                              "não pôde ser lido, e o lumo não escreve sobre ele.")
            .arg(name);
    // insert replaces a key already there and leaves every other key as read.
    read.values.insert(key, value);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = QJsonDocument(read.values).toJson(QJsonDocument::Indented);
    const std::optional<QString> failure = saveWhole(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
    if (!failure)
        return std::nullopt;
    return QStringLiteral("As configurações não foram salvas em %1: %2. O arquivo ficou como "
                          "estava.")
        .arg(name, *failure);
}

void useSettingsFile(Services &services, std::function<QString()> path)
{
    // Told once, not at every use; a new problem (another file put aside) is told too.
    const auto told = std::make_shared<QString>();
    // showError is copied now: one set on services later is not used, and a null one tells
    // nothing.
    const auto tell = [told, showError = services.showError](const QString &problem) {
        if (!problem.isEmpty() && problem != *told) {
            *told = problem;
            if (showError)
                showError(problem);
        }
    };
    services.setting = [tell, path](const QString &key) {
        QString problem;
        const QString text = readSetting(path(), key, &problem);
        tell(problem);
        return text;
    };
    services.keepSetting = [tell, path](const QString &key, const QString &value) {
        QString problem;
        const std::optional<QString> failure =
            writeSetting(path(), key, QJsonValue(value), &problem);
        tell(problem);
        return failure;
    };
    services.keepSettingJson = [tell, path](const QString &key,
                                   const QString &json) -> std::optional<QString> {
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
        // Invalid JSON, or JSON that is neither a list nor an object, is refused before the file
        // is read, so nothing about the file is told then.
        if (!document.isArray() && !document.isObject())
            return QStringLiteral("As configurações não foram salvas: o valor de %1 não é JSON.")
                .arg(quoted(key));
        QString problem;
        const std::optional<QString> failure = writeSetting(path(), key,
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
            &problem);
        tell(problem);
        return failure;
    };
}

} // namespace Platform
