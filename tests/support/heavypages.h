#pragma once

#include <QString>
#include <QtGlobal>

// Notice pages that held the former browser's event loop for seconds, or ended the program, each
// with a text it shows: the browser's tests show each one, and bench/pagegaps.cpp times it.
namespace HeavyPages {

struct Page
{
    const char *name;
    QString (*html)();
    QString shown; // a text the page shows
};

// TwentyNestedTables, TwentyThousandNestedTables, TwentyThousandNestedDivisions, AFlatPageOf4MiB
// and EveryCapAtOnce (every cap of the page sanitizer nearly reached at once).
const Page *begin();
const Page *end();

QString repeated(const QString &piece, int times);
// Paragraphs, up to `bytes` of UTF-8.
QString flatPage(qsizetype bytes);

} // namespace HeavyPages
