#pragma once

// The receivers a station can have: the standard ones, whose sensitivities are the least each
// standard requires of a radio at each rate, and the user's own, typed as a table of rates and
// sensitivities. readReceiver reads such a table, with the user's decimal separator, and refuses
// it in Portuguese, naming the row, when it could not be used; the custom receivers' settings
// file is link/format/receiverformat.h.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "link/model/reliability.h"

namespace Link {

inline constexpr std::string_view defaultReceiverName = "802.11b (curso)";

// 802.11b (curso), 802.11a/g, 802.11n at 20 and 40 MHz and 802.11ac at 80 MHz, one stream each;
// the course's 802.11b names its rates as the report page does ("2.0 Mbps").
const std::vector<Receiver> &standardReceivers();

bool isStandardReceiverName(std::string_view name);

// A sensitivity as the tables and the chart write it: plain digits with a point, at most two
// decimals, no trailing zeros ("-82", "-74.5").
std::string sensitivityDbmText(double dbm);

// The standard receiver of that name, else the custom one, else nullptr.
const Receiver *findReceiver(std::string_view name, const std::vector<Receiver> &custom);

// A row of the table the user typed, as typed.
struct ReceiverRowText
{
    std::string rateName;
    std::string sensitivityText;
};

// Why a typed receiver is refused: "Linha 3: a sensibilidade \"x\" não é um número".
struct ReceiverError
{
    std::string reason;
};

// The names are taken cleaned (NumText::cleanedName: no control, direction or zero-width
// character, no blank at either end), and compared so; rows stay in the order typed, fastest
// first. Refused: an empty name or a standard receiver's, no rows, a row with an empty or repeated
// rate name, a sensitivity that is not a number or lies outside -120..-20 dBm, or one above the
// row before's (a slower rate never needs more signal; two rates may need the same, as datasheets
// often give).
std::variant<Receiver, ReceiverError> readReceiver(
    std::string_view name, const std::vector<ReceiverRowText> &rows, char separator);

// A link's custom receivers joining those `offered` (the user's own and those of links opened
// before): one equal to an offered receiver is that one; one that has an offered receiver's name
// but other rates joins under the first free name "nome (2)", "nome (3)", … (the name cut to
// fit), and the link's stations follow it, so neither receiver is lost or changed. Gives the
// names changed: each as the link names it, then as it is now offered.
std::vector<std::pair<std::string, std::string>> joinCustomReceivers(
    std::vector<Receiver> &offered, ReliabilityInputs &link);

// The same checks on a receiver already held as numbers (one read from the settings file).
std::variant<Receiver, ReceiverError> checkedReceiver(const Receiver &receiver);

} // namespace Link
