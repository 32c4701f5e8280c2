// The notice page's sanitizer: what a page's HTML may bring to the view, and the caps on nesting
// and size.

#include <atomic>
#include <chrono>

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include "platform/pagehtml.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"

namespace {

using Platform::SanitizedPage;
using Platform::sanitizePage;
using TestRows::PrintTo;
namespace PageCaps = Platform::PageCaps;

// Base address passed to every parse. The rows expect relative names to resolve against it:
// outra.htm lands in the same folder as recado.htm, and a rooted /dev/zero lands at the host's
// root.
const QUrl pageAddress(QStringLiteral("https://www.lumo.example/lumo/recado.htm"));

// Parses the UTF-8 bytes and expects the Read outcome. EXPECT rather than ASSERT means the html is
// still returned and compared when the outcome is wrong, so one failure reports both problems.
QString sanitized(const QString &html)
{
    const SanitizedPage page = sanitizePage(html.toUtf8(), pageAddress);
    EXPECT_EQ(page.outcome, SanitizedPage::Outcome::Read);
    return page.html;
}

// Joins `times` copies of piece; a count of zero or less gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Counts occurrences of the literal text, so a search for "<table>" misses a table tag that kept
// attributes such as border. Each input counted this way produces none.
qsizetype count(const QString &html, const QString &what)
{
    return html.count(what);
}

// One case: the input html and the exact markup the sanitizer must return. They are compared as
// whole strings, so attribute order, quoting and lower-case colour codes all matter.
struct WhitelistRow
{
    const char *name;
    QString html;
    QString shown;
};

class Whitelist : public ::testing::TestWithParam<WhitelistRow>
{
};

TEST_P(Whitelist, LetsThroughOnlyWhatANoticeNeeds)
{
    EXPECT_EQ(sanitized(GetParam().html), GetParam().shown);
}

// Read from the expected strings: strong and em become b and i, open li are closed, and quotes in
// text become &quot;. Unlisted inline elements keep only their text, section and blockquote become
// div, and hr vanishes. Links and image sources resolve against pageAddress. Links with a file,
// javascript or smb scheme are reduced to their text. Images from file or data sources, or with no
// source, are dropped, and so are sizes given as a percentage or a huge number. Colours become
// six-digit lower-case hex, so red becomes #ff0000 and #0A8 becomes #00aa88. A font with no usable
// colour is unwrapped.
INSTANTIATE_TEST_SUITE_P(PageHtml, Whitelist,
    ::testing::Values(
        WhitelistRow { "HeadingsParagraphsBoldAndItalic",
            QStringLiteral(
                "<h1>Aviso</h1><h3>Aulas</h3><p>Texto <b>forte</b>, <strong>firme</strong>"
                ", <i>leve</i> e <em>solto</em>.</p>"),
            QStringLiteral("<h1>Aviso</h1><h3>Aulas</h3><p>Texto <b>forte</b>, <b>firme</b>, "
                           "<i>leve</i> e <i>solto</i>.</p>") },
        WhitelistRow { "Lists", QStringLiteral("<ul><li>um<li>dois</ul><ol><li>três</li></ol>"),
            QStringLiteral("<ul><li>um</li><li>dois</li></ul><ol><li>três</li></ol>") },
        WhitelistRow { "TextStaysText",
            QStringLiteral("<p>&lt;b&gt;não&lt;/b&gt; &amp; \"aspas\" &lt;script&gt;</p>"),
            QStringLiteral(
                "<p>&lt;b&gt;não&lt;/b&gt; &amp; &quot;aspas&quot; &lt;script&gt;</p>") },
        WhitelistRow { "HeadScriptsStylesAndFormsDropped",
            QStringLiteral("<html><head><title>Título</title><style>p { color: red }</style>"
                           "<link rel=\"stylesheet\" href=\"file:///etc/estilo.css\"></head>"
                           "<body><script>alert(1)</script><p>Aviso.</p><noscript>sem</noscript>"
                           "<iframe src=\"https://x.example/\">quadro</iframe>"
                           "<form><input value=\"campo\"><textarea>texto</textarea></form>"
                           "<svg><text>desenho</text></svg></body></html>"),
            QStringLiteral("<p>Aviso.</p><div></div>") },
        WhitelistRow { "AttributesBeyondTheWhitelistDropped",
            QStringLiteral("<p onclick=\"roubar()\" style=\"background: url(file:///x)\" "
                           "class=\"c\" id=\"i\">a</p><body background=\"fundo.png\">"),
            QStringLiteral("<p>a</p>") },
        WhitelistRow { "ElementsLeftOutKeepTheirText",
            QStringLiteral("<p><span style=\"color: red\">verm</span><u>elho</u> "
                           "<small>e</small> <code>mais</code></p>"),
            QStringLiteral("<p>vermelho e mais</p>") },
        WhitelistRow { "BlocksBecomeDivisions",
            QStringLiteral("<section><blockquote>citação</blockquote></section>"
                           "<p>a<br>b</p><hr>c"),
            QStringLiteral("<div><div>citação</div></div><p>a<br>b</p>c") },
        WhitelistRow { "LinksResolvedAgainstThePage",
            QStringLiteral("<a href=\"outra.htm\" target=\"_blank\" onclick=\"x()\">Outra</a> "
                           "<a href=\"https://www.lumo.example/curso?a=1&amp;b=2\">Curso</a> "
                           "<a href=\"mailto:contato@lumo.example\">Contato</a> "
                           "<a name=\"fim\">Fim</a>"),
            QStringLiteral("<a href=\"https://www.lumo.example/lumo/outra.htm\">Outra</a> "
                           "<a href=\"https://www.lumo.example/curso?a=1&amp;b=2\">Curso</a> "
                           "<a href=\"mailto:contato@lumo.example\">Contato</a> "
                           "<a name=\"fim\">Fim</a>") },
        WhitelistRow { "LinksToLocalFilesAndScriptsBecomeText",
            QStringLiteral("<a href=\"file:///bin/sh\">Programa</a> "
                           "<a href=\"javascript:alert(1)\">Script</a> "
                           "<a href=\"smb://servidor/pasta\">Pasta</a>"),
            QStringLiteral("Programa Script Pasta") },
        WhitelistRow { "ImagesOverTheWebOnly",
            QStringLiteral("<img src=\"logo.png\" alt=\"Logo &quot;x&quot;\" width=\"40\" "
                           "height=\"30\" onerror=\"x()\" style=\"width: 9999px\">"
                           "<img src=\"file:///home/aluno/foto.png\"><img src=\"/dev/zero\">"
                           "<img src=\"data:image/png;base64,AAAA\"><img>"
                           "<img src=\"x.png\" width=\"100%\" height=\"99999\">"),
            QStringLiteral("<img src=\"https://www.lumo.example/lumo/logo.png\" "
                           "alt=\"Logo &quot;x&quot;\" width=\"40\" height=\"30\">"
                           "<img src=\"https://www.lumo.example/dev/zero\">"
                           "<img src=\"https://www.lumo.example/lumo/x.png\">") },
        WhitelistRow { "AFewColours",
            QStringLiteral("<font color=\"red\" face=\"Arial\" size=\"7\">a</font>"
                           "<font color=\"#0A8\">b</font><font color=\"#123456\">c</font>"
                           "<font color=\"expression(alert(1))\">d</font><font>e</font>"),
            QStringLiteral("<font color=\"#ff0000\">a</font><font color=\"#00aa88\">b</font>"
                           "<font color=\"#123456\">c</font>de") },
        WhitelistRow { "SimpleTables",
            QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\" "
                           "background=\"file:///x.png\"><caption>Horário</caption>"
                           "<tr><th>Dia</th><th bgcolor=\"yellow\">Aula</th></tr>"
                           "<tr><td colspan=\"9999\">Seg</td><td rowspan=\"2\">Antenas</td></tr>"
                           "</table>"),
            QStringLiteral("<div>Horário</div><table border=\"1\" cellpadding=\"4\" "
                           "width=\"100%\"><tr><th>Dia</th><th bgcolor=\"#ffff00\">Aula</th></tr>"
                           "<tr><td>Seg</td><td>Antenas</td></tr></table>") },
        // A third table in a cell of the second: its cells become paragraphs.
        WhitelistRow { "ATableThreeDeepIsFlattened",
            QStringLiteral("<table><tr><td>um<table><tr><td>dois<table><tr><td>três</td>"
                           "<td>quatro</td></tr></table></td></tr></table></td></tr></table>"),
            QStringLiteral("<table><tr><td>um<table><tr><td>dois<div>três</div>"
                           "<div>quatro</div></td></tr></table></td></tr></table>") }),
    RowName());

// Forty nested divisions: only elementDepth of them are written. Text from deeper levels is set
// apart with br instead of new elements, and all the open divisions are closed at the end.
TEST(PageHtml, ElementsDeeperThanTheCapKeepTheirTextOnLinesOfTheirOwn)
{
    const QString html = repeated(QStringLiteral("<div>"), 40) + QStringLiteral("fundo")
        + repeated(QStringLiteral("<div>"), 5) + QStringLiteral("mais fundo");
    EXPECT_EQ(sanitized(html),
        repeated(QStringLiteral("<div>"), PageCaps::elementDepth)
            + QStringLiteral("fundo<br>mais fundo")
            + repeated(QStringLiteral("</div>"), PageCaps::elementDepth));

    // The cap counts every element shown, bold and italic too.
    const QString inline_ = repeated(QStringLiteral("<b><i>"), 20) + QStringLiteral("x");
    // Twenty b-i pairs are 40 elements; the 16 pairs kept are 32 elements deep, a count written
    // here as a literal rather than taken from PageCaps::elementDepth.
    EXPECT_EQ(sanitized(inline_),
        repeated(QStringLiteral("<b><i>"), 16) + QStringLiteral("x")
            + repeated(QStringLiteral("</i></b>"), 16));
}

// Pages that took the former view seconds, or ended the program.
struct DeepRow
{
    const char *name;
    QString html;
    // Expected number of bare <table> tags in the output.
    int tables;
    // Expected number of bare <div> tags in the output.
    int divisions;
};

class DeepPage : public ::testing::TestWithParam<DeepRow>
{
};

TEST_P(DeepPage, IsReadWithinTheCaps)
{
    const QString shown = sanitized(GetParam().html);
    EXPECT_EQ(count(shown, QStringLiteral("<table>")), GetParam().tables);
    EXPECT_EQ(count(shown, QStringLiteral("<div>")), GetParam().divisions);
    // The deepest text must survive, however much nesting was cut.
    EXPECT_TRUE(shown.contains(QStringLiteral("fundo")));
    // Every tag opened is closed, in order: nothing is left for the view to guess.
    QStringList open;
    // Matches opening and closing tags by lower-case name. Only br is skipped as an element
    // without an end tag, so a row that produced img or another void element would leave it open
    // and fail the final check.
    const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)[^>]*>"));
    for (const auto &match : tag.globalMatch(shown)) {
        if (match.captured(2) == QStringLiteral("br"))
            continue;
        if (match.captured(1).isEmpty()) {
            open.append(match.captured(2));
        } else {
            ASSERT_FALSE(open.isEmpty());
            // A closing tag must match the innermost open one; ASSERT stops the loop at the first
            // mismatch.
            ASSERT_EQ(open.takeLast(), match.captured(2));
        }
    }
    EXPECT_TRUE(open.isEmpty());
}

// In TwentyNestedTables the first two tables keep their structure, six elements deep, and 18
// divisions are expected, one for each of the 20 − 2 tables past the two kept. At 20000 levels,
// both inputs stop at 32 divisions and no table survives.
INSTANTIATE_TEST_SUITE_P(PageHtml, DeepPage,
    ::testing::Values(
        // Two tables, then cells as paragraphs up to the element cap: 6 levels for the tables,
        // 26 divisions.
        DeepRow { "TwentyNestedTables",
            repeated(QStringLiteral("<table><tr><td>"), 20) + QStringLiteral("fundo"), 2, 18 },
        // Far more cells than the page's tables may have: every cell is a paragraph.
        DeepRow { "TwentyThousandNestedTables",
            repeated(QStringLiteral("<table><tr><td>"), 20000) + QStringLiteral("fundo"), 0, 32 },
        DeepRow { "TwentyThousandNestedDivisions",
            repeated(QStringLiteral("<div>"), 20000) + QStringLiteral("fundo"), 0, 32 }),
    RowName());

TEST(PageHtml, TablesBeyondThePagesCellsOrTextAreFlattened)
{
    const QString cell = QStringLiteral("<td>c</td>");
    // A single row of exactly tableCells cells uses up the page's whole cell allowance and still
    // stays a table.
    const QString full = QStringLiteral("<table><tr>") + repeated(cell, PageCaps::tableCells)
        + QStringLiteral("</tr></table>");
    EXPECT_EQ(count(sanitized(full), QStringLiteral("<table>")), 1);
    // The page's second table finds no cell left.
    const QString second = full + QStringLiteral("<table><tr><td>d</td></tr></table>");
    const QString shown = sanitized(second);
    EXPECT_EQ(count(shown, QStringLiteral("<table>")), 1);
    // The second table's only cell becomes a division right after the first table. The streamed
    // tail shows what was produced instead when this fails.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("</table><div>d</div>")))
        << shown.right(60).toStdString();

    // One character over tableText in a single cell is enough to flatten the only table.
    const QString longText = QStringLiteral("<table><tr><td>%1</td></tr></table>")
                                 .arg(QString(PageCaps::tableText + 1, QLatin1Char('x')));
    EXPECT_EQ(count(sanitized(longText), QStringLiteral("<table>")), 0);
}

TEST(PageHtml, ListItemsAndImagesStopAtTheirCaps)
{
    // Three items past listItems: the first listItems stay li, and each extra item comes out as a
    // division holding its text.
    const QString list = QStringLiteral("<ul>")
        + repeated(QStringLiteral("<li>i</li>"), PageCaps::listItems + 3) + QStringLiteral("</ul>");
    const QString shownList = sanitized(list);
    EXPECT_EQ(count(shownList, QStringLiteral("<li>")), PageCaps::listItems);
    EXPECT_EQ(count(shownList, QStringLiteral("<div>i</div>")), 3);

    // Images past the cap are dropped entirely rather than turned into text. "<img " with its
    // trailing space matches only image tags.
    const QString images = repeated(QStringLiteral("<img src=\"a.png\">"), PageCaps::images + 5);
    EXPECT_EQ(count(sanitized(images), QStringLiteral("<img ")), PageCaps::images);
}

TEST(PageHtml, AParagraphAndThePageStopAtTheirCaps)
{
    // A paragraph 100 characters over the cap is cut to exactly paragraphText characters and ends
    // with an ellipsis inside the paragraph.
    const QString paragraph =
        QStringLiteral("<p>%1</p>").arg(QString(PageCaps::paragraphText + 100, QLatin1Char('a')));
    EXPECT_EQ(sanitized(paragraph),
        QStringLiteral("<p>%1…</p>").arg(QString(PageCaps::paragraphText, QLatin1Char('a'))));
    // Line breaks count as characters of their paragraph.
    EXPECT_EQ(count(sanitized(repeated(QStringLiteral("<br>"), 20000)), QStringLiteral("<br>")),
        PageCaps::paragraphText);

    // A flat page of 4 MiB.
    const QString line =
        QStringLiteral("<p>Aviso do curso: nova aula de <b>antenas</b> no ar.</p>\n");
    // 4 * 1024 * 1024 counts QString code units, not bytes; dividing by the line's length, with
    // truncation, gives the repeat count.
    const QString flat = repeated(line, static_cast<int>(4 * 1024 * 1024 / line.size()));
    const QString shown = sanitized(flat);
    // The output must fit the page cap yet stop less than 1024 characters short of it, so the cut
    // happens near the cap and not at some earlier paragraph.
    EXPECT_LE(shown.size(), PageCaps::html);
    EXPECT_GT(shown.size(), PageCaps::html - 1024);
    EXPECT_TRUE(shown.startsWith(line));
    // The cut may fall inside the bold word, in which case the open b is closed before the
    // paragraph. Either way, the page ends on a closing tag.
    EXPECT_TRUE(
        shown.endsWith(QStringLiteral("</p>")) || shown.endsWith(QStringLiteral("</b></p>")))
        << shown.right(60).toStdString();
}

TEST(PageHtml, AParseEndsWhenAbandonedOrOutOfTime)
{
    const QByteArray deep = repeated(QStringLiteral("<div>"), 20000).toUtf8();
    // The flag is set before the call; the expected outcome is Abandoned, with the deadline field
    // left value-initialised.
    std::atomic<bool> abandoned = true;
    EXPECT_EQ(sanitizePage(deep, pageAddress, { &abandoned, {} }).outcome,
        SanitizedPage::Outcome::Abandoned);
    abandoned = false;
    // With a deadline taken just before the call, the 20000-deep input is expected to end as
    // TooComplex.
    const SanitizedPage late =
        sanitizePage(deep, pageAddress, { &abandoned, std::chrono::steady_clock::now() });
    EXPECT_EQ(late.outcome, SanitizedPage::Outcome::TooComplex);
    // A page that ran out of time returns no partial html.
    EXPECT_TRUE(late.html.isEmpty());
}

} // namespace
