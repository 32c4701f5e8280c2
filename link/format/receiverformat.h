#pragma once

// The user's own receivers in the settings file, with no toolkit, as UTF-8 JSON kept under the
// settings' key "receptores":
//
//     [{"nome": "Meu rádio", "taxas": [{"taxa": "54 Mbps", "sensibilidade": -74.0}, …]}, …]
//
// each receiver with its name and its rates, fastest first, each sensitivity in dBm, a JSON
// number (the same on every desktop). Older versions kept the list inside an object,
// {"receptores": […]}, written as a JSON text in a JSON string; parseCustomReceivers still reads
// that text. It refuses, with the reason in Portuguese, anything this program would not have
// written: not JSON, a field given twice, a missing, unknown or mistyped field, a receiver that
// checkedReceiver would refuse (naming the receiver and the row) or two of the same name once
// cleaned.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/model/reliability.h"

namespace Link {

// Compact UTF-8 JSON: the list.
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
