/*
 * Reads test vectors from a JSON-lines file, keeping the cases of one kind in file order,
 * optionally narrowed to listed ids, with helpers for doubles given as text and for test names.
 */
#include "tests/support/vectors.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

std::vector<VectorCase> loadVectors(const char *kind)
{
    QFile file(QStringLiteral(LUMO_TEST_DATA "/numbers-and-link.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    std::vector<VectorCase> cases;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Blank lines are skipped; a line that is not a JSON object yields an empty object with no
        // kind, so it is never matched.
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("kind")).toString() == QLatin1String(kind))
            cases.push_back(
                { object.value(QStringLiteral("id")).toString().toStdString(), object });
    }
    return cases;
}

std::vector<VectorCase> loadVectors(const char *kind, std::initializer_list<std::string_view> ids)
{
    std::vector<VectorCase> cases = loadVectors(kind);
    std::erase_if(cases,
        [&](const VectorCase &c) { return std::find(ids.begin(), ids.end(), c.id) == ids.end(); });
    // A listed id with no case, or an id listed twice, leaves the counts unequal and throws.
    if (cases.size() != ids.size())
        throw std::runtime_error("a chosen case is missing from the vectors");
    return cases;
}

double hexDouble(const QJsonValue &value)
{
    // strtod also reads hexadecimal floats such as "0x1.8p+1" exactly; text it cannot parse gives
    // 0.
    return std::strtod(value.toString().toLatin1().constData(), nullptr);
}

std::string vectorName(const VectorCase &c)
{
    std::string name = "case_" + c.id;
    for (char &ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}
