#pragma once

// The user's own receivers in the settings file, with no toolkit, as UTF-8 JSON:
//
//     {"receptores": [{"nome": "Meu rádio",
//                      "taxas": [{"taxa": "54 Mbps", "sensibilidade": -74.0}, …]}, …]}
//
// each receiver with its name and its rates, fastest first, each sensitivity in dBm.
// parseCustomReceivers refuses, with the reason in Portuguese, anything this program would not
// have written: not JSON, a field given twice, a missing, unknown or mistyped field, a receiver
// that readReceiver would refuse (naming the receiver and the row) or two of the same name.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/model/reliability.h"

namespace Link {

inline constexpr std::size_t receiversFileMaxBytes = 1024 * 1024;

// Indented UTF-8 JSON ending in a line feed.
std::string customReceiversJson(const std::vector<Receiver> &receivers);

// Why the receivers are refused, to follow "Os receptores personalizados não podem ser lidos: ".
// Any text of the file's own that it quotes is cut short and rid of control characters.
struct ReceiversFormatError
{
    std::string reason;
};

std::variant<std::vector<Receiver>, ReceiversFormatError> parseCustomReceivers(
    std::string_view bytes);

} // namespace Link
