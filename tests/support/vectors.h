#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <QJsonObject>

// The expected results of the independent calculation in tests/data/numbers-and-link.jsonl, one
// JSON object a case; `kind` picks the cases of one table.
struct VectorCase
{
    std::string id;
    QJsonObject data;
};

std::vector<VectorCase> loadVectors(const char *kind);
double hexDouble(const QJsonValue &value);
std::string vectorName(const VectorCase &c); // a test name: the case id with "-" as "_"
inline void PrintTo(const VectorCase &c, std::ostream *out)
{
    *out << c.id;
}
