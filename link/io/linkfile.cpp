#include "link/io/linkfile.h"

#include <array>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStringList>

#include "numtext/numtext.h"

namespace Link {

namespace {

    const QString formatName = QStringLiteral("lumo-enlace");

    // One field of the file: its key, what it is in the user's words, and where it lives.
    struct TextField
    {
        const char *key;
        const char *description;
        QString StationFile::*member;
    };
    struct TickField
    {
        const char *key;
        const char *description;
        bool StationFile::*member;
    };

    const std::array<TextField, 6> stationTexts { {
        { "power", "a potência", &StationFile::power },
        { "antennaGain", "o ganho da antena", &StationFile::antennaGain },
        { "cableModel", "o modelo do cabo", &StationFile::cableModel },
        { "ownAttenuation", "a atenuação própria do cabo", &StationFile::ownAttenuation },
        { "cableLength", "o comprimento do cabo", &StationFile::cableLength },
        { "connectors", "o total de conectores", &StationFile::connectors },
    } };
    const std::array<TickField, 4> stationTicks { {
        { "milliwatts", "a marca \"mW\"", &StationFile::milliwatts },
        { "dbm", "a marca \"DBm\"", &StationFile::dbm },
        { "sparkGapYes", "a marca \"Sim\" do centelhador", &StationFile::sparkGapYes },
        { "sparkGapNo", "a marca \"Não\" do centelhador", &StationFile::sparkGapNo },
    } };

    QJsonObject stationObject(const StationFile &station)
    {
        QJsonObject object;
        for (const TextField &field : stationTexts)
            object.insert(QLatin1String(field.key), station.*field.member);
        for (const TickField &field : stationTicks)
            object.insert(QLatin1String(field.key), station.*field.member);
        return object;
    }

    QString quoted(const QString &text)
    {
        return QLatin1Char('"') + text + QLatin1Char('"');
    }

    // Reads the fields of one JSON object, stopping at the first fault; every message names the
    // file and the field, in the user's words and by its key.
    class Reader
    {
    public:
        Reader(const QString &fileName, int maxTextLength)
            : m_fileName(fileName)
            , m_maxTextLength(maxTextLength)
        { }

        std::optional<FileError> error;

        void knownKeys(const QJsonObject &object, const QStringList &keys, const QString &where)
        {
            for (auto it = object.begin(); it != object.end() && !error; ++it) {
                if (!keys.contains(it.key()))
                    fail(QStringLiteral("traz um campo que o lumo não conhece, %1%2")
                             .arg(quoted(it.key()), where));
            }
        }

        QString text(const QJsonObject &object, const QString &key, const QString &description)
        {
            const QJsonValue value = present(object, key, description);
            if (error)
                return {};
            if (!value.isString()) {
                fail(QStringLiteral("traz %1 (%2) que não é um texto")
                         .arg(description, quoted(key)));
                return {};
            }
            const QString result = value.toString();
            if (result.size() > m_maxTextLength) {
                fail(QStringLiteral("traz %1 (%2) com %3 caracteres, e a caixa aceita até %4")
                         .arg(description, quoted(key))
                         .arg(result.size())
                         .arg(m_maxTextLength));
                return {};
            }
            return result;
        }

        bool tick(const QJsonObject &object, const QString &key, const QString &description)
        {
            const QJsonValue value = present(object, key, description);
            if (error)
                return false;
            if (!value.isBool()) {
                fail(QStringLiteral("traz %1 (%2) que não é true nem false")
                         .arg(description, quoted(key)));
                return false;
            }
            return value.toBool();
        }

        QJsonObject object(
            const QJsonObject &parent, const QString &key, const QString &description)
        {
            const QJsonValue value = present(parent, key, description);
            if (error)
                return {};
            if (!value.isObject()) {
                fail(QStringLiteral("traz %1 (%2) que não é um grupo de campos")
                         .arg(description, quoted(key)));
                return {};
            }
            return value.toObject();
        }

        void fail(const QString &what)
        {
            if (!error)
                error = FileError { QStringLiteral("O arquivo %1 não pode ser aberto: %2.")
                                        .arg(quoted(m_fileName), what) };
        }

    private:
        QJsonValue present(
            const QJsonObject &object, const QString &key, const QString &description)
        {
            if (error)
                return {};
            const auto it = object.constFind(key);
            if (it == object.constEnd()) {
                fail(QStringLiteral("não traz %1 (%2)").arg(description, quoted(key)));
                return {};
            }
            return it.value();
        }

        QString m_fileName;
        int m_maxTextLength;
    };

    StationFile readStation(Reader &reader, const QJsonObject &root, const char *key, QChar letter)
    {
        const QString name = QStringLiteral("da estação ") + letter;
        const QJsonObject object =
            reader.object(root, QLatin1String(key), QStringLiteral("os dados ") + name);
        StationFile station;
        QStringList keys;
        for (const TextField &field : stationTexts) {
            keys << QLatin1String(field.key);
            station.*field.member = reader.text(object, QLatin1String(field.key),
                QString::fromUtf8(field.description) + QLatin1Char(' ') + name);
        }
        for (const TickField &field : stationTicks) {
            keys << QLatin1String(field.key);
            station.*field.member = reader.tick(object, QLatin1String(field.key),
                QString::fromUtf8(field.description) + QLatin1Char(' ') + name);
        }
        reader.knownKeys(object, keys, QLatin1Char(' ') + name);
        // The window never keeps both boxes of a pair ticked.
        const QString inStation = QStringLiteral("na estação ") + letter;
        if (station.milliwatts && station.dbm)
            reader.fail(QStringLiteral("marca \"mW\" e \"DBm\" ao mesmo tempo ") + inStation);
        if (station.sparkGapYes && station.sparkGapNo)
            reader.fail(QStringLiteral("marca \"Sim\" e \"Não\" ao mesmo tempo ") + inStation);
        return station;
    }

    bool isNumberText(const QString &text, QChar separator)
    {
        try {
            NumText::strToFloat(text.toStdString(), separator.toLatin1());
            return true;
        } catch (const NumText::ConversionError &) {
            return false;
        } catch (const NumText::Error &) {
            return true; // a number too large for a double is still a number text
        }
    }

} // namespace

QByteArray toJson(const LinkFile &file)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), formatName);
    root.insert(QStringLiteral("version"), linkFileVersion);
    root.insert(QStringLiteral("decimalSeparator"), QString(file.separator));
    root.insert(QStringLiteral("distance"), file.distance);
    root.insert(QStringLiteral("frequency"), file.frequency);
    root.insert(QStringLiteral("stationA"), stationObject(file.stationA));
    root.insert(QStringLiteral("stationB"), stationObject(file.stationB));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::variant<LinkFile, FileError> parseLinkFile(
    const QByteArray &bytes, const QString &fileName, int maxTextLength)
{
    Reader reader(fileName, maxTextLength);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reader.fail(QStringLiteral("não é um enlace do lumo (não é um texto JSON válido)"));
        return *reader.error;
    }
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")) != formatName) {
        reader.fail(QStringLiteral("não é um enlace do lumo"));
        return *reader.error;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (version != QJsonValue(linkFileVersion)) {
        reader.fail(
            QStringLiteral("é da versão %1 do formato de enlace, e este lumo lê a versão %2")
                .arg(version.isDouble() ? QString::number(version.toDouble())
                                        : QStringLiteral("desconhecida"))
                .arg(linkFileVersion));
        return *reader.error;
    }

    LinkFile file;
    const QString separator = reader.text(
        root, QStringLiteral("decimalSeparator"), QStringLiteral("o separador decimal"));
    if (!reader.error && separator != QLatin1String(",") && separator != QLatin1String("."))
        reader.fail(QStringLiteral("traz o separador decimal %1, que não é \",\" nem \".\"")
                        .arg(quoted(separator)));
    if (!reader.error)
        file.separator = separator.front();
    file.distance =
        reader.text(root, QStringLiteral("distance"), QStringLiteral("a distância em km"));
    file.frequency =
        reader.text(root, QStringLiteral("frequency"), QStringLiteral("a frequência em GHz"));
    file.stationA = readStation(reader, root, "stationA", QLatin1Char('A'));
    file.stationB = readStation(reader, root, "stationB", QLatin1Char('B'));
    reader.knownKeys(root,
        { QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("decimalSeparator"),
            QStringLiteral("distance"), QStringLiteral("frequency"), QStringLiteral("stationA"),
            QStringLiteral("stationB") },
        {});
    if (reader.error)
        return *reader.error;
    return file;
}

std::variant<LinkFile, FileError> readLinkFile(const QString &path, int maxTextLength)
{
    const QString tooLarge =
        QStringLiteral("tem mais de 1 MiB, e um enlace do lumo tem poucos KiB");
    const QString name = QFileInfo(path).fileName();
    const auto refuse = [&name](const QString &why) {
        return FileError {
            QStringLiteral("O arquivo \"%1\" não pode ser aberto: %2.").arg(name, why)
        };
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("ele não existe"));
    if (!info.isFile())
        return refuse(QStringLiteral("não é um arquivo comum"));
    if (info.size() > linkFileMaxBytes)
        return refuse(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("o lumo não tem permissão para lê-lo"));
    // The file may have grown since its size was looked at: never more than the limit is read.
    const QByteArray bytes = file.read(linkFileMaxBytes + 1);
    if (bytes.size() > linkFileMaxBytes)
        return refuse(tooLarge);
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("a leitura falhou"));
    return parseLinkFile(bytes, name, maxTextLength);
}

std::optional<FileError> writeLinkFile(const QString &path, const QByteArray &bytes,
    const WriteFunction &write, const OpenFunction &open)
{
    const QString name = QFileInfo(path).fileName();
    const auto failure = [&name](const QString &why) {
        return FileError { QStringLiteral(
            "O enlace não foi salvo em \"%1\": %2. Nada foi mudado no disco.")
                               .arg(name, why) };
    };
    QSaveFile file(path);
    if (!(open ? open(file) : file.open(QIODevice::WriteOnly)))
        return failure(QStringLiteral("o lumo não pode escrever nessa pasta"));
    const qint64 written = write ? write(file, bytes) : file.write(bytes);
    if (written != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return failure(QStringLiteral("a escrita falhou (o disco pode estar cheio)"));
    }
    if (!file.commit())
        return failure(QStringLiteral("o arquivo não pôde ser posto no lugar (o disco pode estar "
                                      "cheio ou a pasta protegida)"));
    return std::nullopt;
}

LinkFile withSeparator(const LinkFile &file, QChar separator)
{
    LinkFile converted = file;
    converted.separator = separator;
    if (separator == file.separator)
        return converted;
    const auto convert = [&](QString &text) {
        if (isNumberText(text, file.separator))
            text.replace(file.separator, separator);
    };
    convert(converted.distance);
    convert(converted.frequency);
    for (StationFile *station : { &converted.stationA, &converted.stationB }) {
        for (QString *text : { &station->power, &station->antennaGain, &station->ownAttenuation,
                 &station->cableLength, &station->connectors })
            convert(*text);
    }
    return converted;
}

} // namespace Link
