#include "tests/support/heavypages.h"

#include <iterator>

#include "platform/pagehtml.h"

namespace HeavyPages {

QString repeated(const QString &piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

QString flatPage(qsizetype bytes)
{
    const QString line =
        QStringLiteral("<p>Aviso do curso: nova aula de <b>antenas</b> no ar, veja já.</p>\n");
    return repeated(line, static_cast<int>(bytes / line.toUtf8().size()));
}

namespace {

    // Everything near its cap at once: two tables, one in the other, with nearly all the cells
    // and text the page's tables may have, the list items, the images, a paragraph of the
    // longest, and paragraphs up to the page's whole size.
    QString pageAtItsCaps()
    {
        namespace PageCaps = Platform::PageCaps;
        const QString cell =
            QStringLiteral("<td>%1</td>")
                .arg(repeated(QStringLiteral("texto "),
                    static_cast<int>(PageCaps::tableText / PageCaps::tableCells / 6)));
        const QString inner = QStringLiteral("<table border=\"1\"><tr>")
            + repeated(cell, PageCaps::tableCells - 1) + QStringLiteral("</tr></table>");
        return QStringLiteral("<table border=\"1\"><tr><td>") + inner
            + QStringLiteral("</td></tr></table><ul>")
            + repeated(
                QStringLiteral("<li>item da lista com algum texto</li>"), PageCaps::listItems)
            + QStringLiteral("</ul>")
            + repeated(QStringLiteral("<img src=\"a.png\">"), PageCaps::images)
            + QStringLiteral("<p>%1</p>").arg(QString(PageCaps::paragraphText, QLatin1Char('x')))
            + flatPage(1024 * 1024);
    }

    const Page pages[] = {
        { "TwentyNestedTables",
            [] {
                return repeated(QStringLiteral("<table><tr><td>"), 20) + QStringLiteral("fundo");
            },
            QStringLiteral("fundo") },
        { "TwentyThousandNestedTables",
            [] {
                return repeated(QStringLiteral("<table><tr><td>"), 20000) + QStringLiteral("fundo");
            },
            QStringLiteral("fundo") },
        { "TwentyThousandNestedDivisions",
            [] { return repeated(QStringLiteral("<div>"), 20000) + QStringLiteral("fundo"); },
            QStringLiteral("fundo") },
        { "AFlatPageOf4MiB", [] { return flatPage(4 * 1024 * 1024); },
            QStringLiteral("nova aula de antenas") },
        { "EveryCapAtOnce", pageAtItsCaps, QStringLiteral("item da lista") },
    };

} // namespace

const Page *begin()
{
    return std::begin(pages);
}

const Page *end()
{
    return std::end(pages);
}

} // namespace HeavyPages
