#pragma once

// What a notice page may show. Its HTML goes through an HTML5 parser (gumbo, linked by the HTTP
// module, platform/http/, so that the program's start does not load it), and only a whitelist
// comes out, as HTML of the program's own making that the page view lays out: text, headings,
// paragraphs, lists, links (https, http, mailto), images (https and http addresses only, resolved
// against the page), simple tables, bold, italic and text colours (<font color>, a cell's
// bgcolor). Everything else is dropped: scripts, styles, the head, forms, frames, embedded objects
// and every other attribute; the text of an element left out, such as a <span>, is kept. Text is
// always re-written as text, never as markup. Caps bound what the view has to lay out at once:
// - tables at most 2 deep, with at most 50 cells and 2 K characters in all the page's tables (a
//   table is laid out whole, in one go); a table beyond any of these is flattened: each of its
//   cells becomes a paragraph of its own;
// - elements at most 32 deep; one deeper is left out with its text kept, a block starting a line;
// - at most 500 list items (further ones become paragraphs) and 32 images (further ones dropped);
// - at most 16 K characters in one paragraph, the rest dropped after "…";
// - at most 128 KiB of HTML in all, what would go beyond dropped: the view lays a page out in
//   steps that double up to half the page, so the page's size bounds the longest step.
// The parser's cost grows with the square of a page's nesting, so a parse ends early when its
// owner abandons it, or as too complex when its time or its memory (64 times the page) runs out.

#include <atomic>
#include <chrono>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Platform {

namespace PageCaps {
    inline constexpr int tableDepth = 2;
    inline constexpr int tableCells = 50;
    inline constexpr qsizetype tableText = 2 * 1024;
    inline constexpr int elementDepth = 32;
    inline constexpr int listItems = 500;
    inline constexpr int images = 32;
    inline constexpr qsizetype paragraphText = 16 * 1024;
    inline constexpr qsizetype html = 128 * 1024;
} // namespace PageCaps

// When a parse gives up: as soon as `abandoned` is set (from any thread), or at `deadline`.
struct PageStop
{
    const std::atomic<bool> *abandoned = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct SanitizedPage
{
    enum class Outcome { Read, Abandoned, TooComplex };
    Outcome outcome = Outcome::Read;
    QString html; // when Read
};

// Reads a page given as UTF-8; links and images resolve against `base`.
SanitizedPage sanitizePage(const QByteArray &utf8, const QUrl &base, const PageStop &stop = {});

} // namespace Platform
