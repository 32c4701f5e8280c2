/*
 * Decodes UTF-8 one character at a time so that outside text can be cut, masked, cleaned or
 * measured. decode resyncs on bad input by taking one byte as U+FFFD, isHidden picks what is
 * masked or dropped, and append encodes a character back. Each public function is one loop over
 * decode.
 */
#include "numtext/quote.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace NumText {

namespace {

    constexpr char32_t invalid = 0xFFFD;

    // The character at the start of `text` and how many bytes it takes; a byte that begins no
    // well-formed UTF-8 sequence is one invalid character.
    std::pair<char32_t, std::size_t> decode(std::string_view text)
    {
        // The text must not be empty; every caller loops only while bytes remain.
        const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        const std::uint8_t lead = byte(0);
        if (lead < 0x80)
            return { lead, 1 };
        std::size_t length = 0;
        char32_t c = 0;
        char32_t lowest = 0;
        // The other leads, 0xC0, 0xC1 and 0xF5 up, can only begin overlong or out-of-range forms
        // and fail at once.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
            lowest = 0x10000;
        } else {
            return { invalid, 1 };
        }
        // A sequence cut short is taken as one bad byte, and decoding resumes at the next byte.
        if (text.size() < length)
            return { invalid, 1 };
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0u) != 0x80u)
                return { invalid, 1 };
            // E2 82 AC: 2, then 2<<6|2 = 130, then 130<<6|44 = 8364, which is U+20AC.
            c = (c << 6) | (byte(i) & 0x3Fu);
        }
        // Rejects overlong forms (E0 80 80 gives 0), values past U+10FFFF and surrogates.
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return { invalid, 1 };
        return { c, length };
    }

    // Characters that do not show as themselves (controls, zero-width and invisible characters,
    // blank fillers, variation selectors and tags), or change the order or the lines of what
    // follows them.
    bool isHidden(char32_t c)
    {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x034F || c == 0x061C
            || c == 0x115F || c == 0x1160 || (c >= 0x180B && c <= 0x180F)
            || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)
            || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F)
            || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB)
            || (c >= 0xE0000 && c <= 0xE0FFF);
    }

    void append(std::string &out, char32_t c)
    {
        // Takes only what decode or invalid yields, so values stay within U+10FFFF.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

} // namespace

std::string outsideText(std::string_view utf8)
{
    std::string out;
    std::size_t characters = 0;
    while (!utf8.empty()) {
        // Checked only while characters remain, so a text of exactly longestQuote characters gets
        // no ellipsis; a bad byte counts as one character.
        if (characters == longestQuote) {
            out += "…";
            break;
        }
        const auto [c, length] = decode(utf8);
        append(out, isHidden(c) ? invalid : c);
        utf8.remove_prefix(length);
        ++characters;
    }
    return out;
}

std::string quoted(std::string_view utf8)
{
    std::string out = "\"";
    // Escaping after the cut keeps the backslashes out of the limit; these two bytes never occur
    // inside a multibyte sequence.
    for (const char c : outsideText(utf8)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string cleanedName(std::string_view utf8)
{
    std::string out;
    while (!utf8.empty()) {
        const auto [c, length] = decode(utf8);
        // Hidden characters vanish, but a bad byte still becomes U+FFFD, which is not hidden.
        if (!isHidden(c))
            append(out, c);
        utf8.remove_prefix(length);
    }
    // Trimming after the drop also removes blanks that a hidden character kept from the edge; a
    // name of only blanks gives the empty string.
    const auto blank = [](char c) { return c == ' '; };
    const auto first = std::find_if_not(out.begin(), out.end(), blank);
    const auto last = std::find_if_not(out.rbegin(), out.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool showsPlainly(std::string_view utf8)
{
    while (!utf8.empty()) {
        const auto [c, length] = decode(utf8);
        // A byte that is not UTF-8 decodes alone; U+FFFD itself, the mark, takes three bytes.
        if ((c == invalid && length == 1) || isHidden(c))
            return false;
        utf8.remove_prefix(length);
    }
    return true;
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    while (!utf8.empty()) {
        const auto [c, length] = decode(utf8);
        // A bad byte, read as U+FFFD, counts as one unit.
        units += c > 0xFFFF ? 2 : 1;
        utf8.remove_prefix(length);
    }
    return units;
}

} // namespace NumText
