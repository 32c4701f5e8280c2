#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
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
// Only the cases of that kind with those ids, in the file's order.
std::vector<VectorCase> loadVectors(const char *kind, std::initializer_list<std::string_view> ids);
double hexDouble(const QJsonValue &value);
std::string vectorName(const VectorCase &c); // a test name: the case id with "-" as "_"
inline void PrintTo(const VectorCase &c, std::ostream *out)
{
    *out << c.id;
}
