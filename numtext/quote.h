#pragma once

// Text from outside the program (a file's field, a file's name) quoted inside one of the program's
// messages. It must never speak as the program: the message is plain text, and the quote is cut
// short and rid of anything that could change how the message around it reads.

#include <cstddef>
#include <string>
#include <string_view>

namespace NumText {

inline constexpr std::size_t longestQuote = 60; // characters

// The UTF-8 text made safe to show: each control character (C0, DEL, C1), direction mark,
// embedding, override or isolate, zero-width character, line or paragraph separator and each
// byte that is not UTF-8 becomes U+FFFD; a text longer than longestQuote characters keeps its
// first longestQuote followed by "…".
std::string outsideText(std::string_view utf8);

// The same between double quotes, with a backslash before each double quote or backslash inside,
// so that the quote ends where it seems to end.
std::string quoted(std::string_view utf8);

// A name from outside the program (a receiver's or a rate's, from a link file or the settings) as
// the program keeps, compares and shows it: each character outsideText marks is dropped, each byte
// that is not UTF-8 becomes U+FFFD, and the blanks at either end go. So a name with a zero-width
// space is the name without it.
std::string cleanedName(std::string_view utf8);

// Whether the text is UTF-8 with none of the characters outsideText marks.
bool showsPlainly(std::string_view utf8);

// The number of UTF-16 units the text takes (a character beyond U+FFFF takes two), which is how a
// box of the window counts its length; bytes that are not UTF-8 count one each.
std::size_t utf16Length(std::string_view utf8);

} // namespace NumText
