#pragma once

// The link file's format (".enlace"), with no toolkit: every input of the link calculator exactly
// as the user typed or ticked it (the budget's; from version 2 the ground's: the sites, the
// antenna heights, the typed table, k and whether the elevation model is used; from version 3 how
// reliable: each station's receiver, every custom receiver they use, the terrain, the climate, the
// polarization and the rain rate), the decimal separator the number texts were typed with, and
// the format's version, as UTF-8 JSON. Files of versions 1 and 2 still open, with the defaults for
// what they lack. toJson writes a LinkFile; parseLinkFile reads one back
// and refuses, with the reason in Portuguese, anything this program would not have written: not
// JSON (a raw control character, a lone surrogate inside a text or a NUL byte anywhere included),
// anything after the closing brace, a field given twice, another format or version, a missing,
// unknown or mistyped field (a group of more fields than the format has is refused as soon as it
// is met), both boxes of a pair ticked, a text longer than its box takes, a custom receiver that
// could not have been typed. Each text has one limit, its box's, which the window's box, the
// writer (tooLongToKeep) and the reader share. Receivers' and rates' names are cleaned as the
// program keeps them (NumText::cleanedName) before they are compared. withSeparator turns the
// number texts typed with one separator into the other; the sensitivities of custom receivers
// are JSON numbers, the same on every desktop. Reading and writing the file on disk is
// link/format/linkfile.h.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "link/ground/ground.h"
#include "link/model/linkinputs.h"
#include "link/model/reliability.h"

namespace Link {

struct LinkFile
{
    char separator = ','; // the decimal separator the numbers were typed with
    LinkBudgetInput inputs;
    GroundInputs ground;
    ReliabilityInputs reliability;

    friend bool operator==(const LinkFile &, const LinkFile &) = default;
};

inline constexpr int linkFileVersion = 3; // what this program writes; it reads 1 to 3

// The most characters (UTF-16 units) a box of the budget takes (a line box's own limit), and the
// texts a file holds: the budget's boxes, the sites' and the table. The sites' boxes, the rain
// rate's and the table take Link::siteBoxMaxLength and Link::tableMaxLength (link/ground/ground.h),
// the receivers' names Link::receiverNameMaxLength and Link::rateNameMaxLength.
inline constexpr std::size_t boxMaxLength = 32767;
inline constexpr std::size_t budgetTexts = 14;
inline constexpr std::size_t siteTexts = 6;
// Every file the window can save is read back: a character takes at most six bytes in the file
// (a control character is written "\u0001"), and the rest of the file is well under 4 KiB.
inline constexpr std::size_t linkFileMaxBytes = 4 * 1024 * 1024;
// How reliable: the two receivers' names, then the custom receivers, at most one for each station,
// each a name and its rates, each rate a name and a number of at most 32 characters.
inline constexpr std::size_t reliabilityTexts = 2 * receiverNameMaxLength
    + 2 * (receiverNameMaxLength + receiverMaxRates * (rateNameMaxLength + 32)) + siteBoxMaxLength;
static_assert(
    (budgetTexts * boxMaxLength + siteTexts * siteBoxMaxLength + tableMaxLength + reliabilityTexts)
            * 6
        + 4096
    <= linkFileMaxBytes);

// The file's text: indented UTF-8 JSON ending in a line feed.
std::string toJson(const LinkFile &file);

// Why a file is refused, to follow "O arquivo "x.enlace" não pode ser aberto: ". Any text of the
// file's own that it quotes is cut short and rid of control and direction characters.
struct FormatError
{
    std::string reason;
};

std::variant<LinkFile, FormatError> parseLinkFile(std::string_view bytes);

// Why the inputs cannot be kept in a file that opens again: the first text longer than its box
// takes ("a tabela do terreno está com 70000 caracteres, e a caixa aceita até 65536"), or nothing.
std::optional<std::string> tooLongToKeep(const LinkFile &file);

// The same inputs with number texts typed with `separator`: each text that reads as a number with
// the file's separator has that separator replaced; model names and other texts stay as typed.
LinkFile withSeparator(const LinkFile &file, char separator);

} // namespace Link
