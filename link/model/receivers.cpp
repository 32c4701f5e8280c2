#include "link/model/receivers.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "numtext/numtext.h"
#include "numtext/quote.h"

namespace Link {

namespace {

    std::string_view trimmed(std::string_view text)
    {
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    std::string inRow(std::size_t index)
    {
        return "Linha " + std::to_string(index + 1) + ": ";
    }

    // A sensitivity as a message quotes it: plain digits, at most two decimals, no trailing zeros.
    std::string numberText(double value)
    {
        std::string text = NumText::str(value, 0, 2);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return text == "-0" ? "0" : text;
    }

    std::optional<ReceiverError> nameError(std::string_view name)
    {
        if (name.empty())
            return ReceiverError { "Dê um nome ao receptor." };
        if (isStandardReceiverName(name))
            return ReceiverError { "O nome " + NumText::quoted(name)
                + " já é de um receptor padrão; escolha outro." };
        if (NumText::utf16Length(name) > receiverNameMaxLength)
            return ReceiverError { "O nome do receptor passa de "
                + std::to_string(receiverNameMaxLength) + " caracteres." };
        return std::nullopt;
    }

    // The checks on one row, its rate name already cleaned, in the order the user reads the row:
    // the name, then the sensitivity (none when its text is not a number), which may not rise
    // above the row before's; `shown` is the sensitivity as the message quotes it.
    std::optional<ReceiverError> rowError(const std::vector<ReceiverRate> &earlier,
        const std::string &rateName, std::optional<double> sensitivityDbm, const std::string &shown)
    {
        const std::string row = inRow(earlier.size());
        if (rateName.empty())
            return ReceiverError { row + "a taxa não tem nome." };
        if (NumText::utf16Length(rateName) > rateNameMaxLength)
            return ReceiverError { row + "o nome da taxa passa de "
                + std::to_string(rateNameMaxLength) + " caracteres." };
        const auto same = std::find_if(earlier.begin(), earlier.end(),
            [&rateName](const ReceiverRate &r) { return r.name == rateName; });
        if (same != earlier.end())
            return ReceiverError { row + "a taxa " + NumText::quoted(rateName)
                + " já aparece na linha " + std::to_string(same - earlier.begin() + 1) + "." };
        if (!sensitivityDbm)
            return ReceiverError { row + "a sensibilidade " + shown + " não é um número." };
        if (*sensitivityDbm < weakestSensitivityDbm || *sensitivityDbm > strongestSensitivityDbm)
            return ReceiverError { row + "a sensibilidade " + shown
                + " fica fora de -120 a -20 dBm." };
        if (!earlier.empty() && *sensitivityDbm > earlier.back().sensitivityDbm)
            return ReceiverError { row + "a sensibilidade " + shown + " passa a da linha "
                + std::to_string(earlier.size()) + " (" + numberText(earlier.back().sensitivityDbm)
                + " dBm). As taxas vão da mais rápida à mais lenta, e a sensibilidade não sobe de "
                  "uma linha para a seguinte." };
        return std::nullopt;
    }

    // Written when a table is refused, not when the program starts.
    std::string emptyTable()
    {
        return "A tabela não traz nenhuma taxa.";
    }
    std::string tooManyRates()
    {
        return "A tabela passa de " + std::to_string(receiverMaxRates) + " taxas.";
    }

    Receiver standard(const char *name, std::vector<ReceiverRate> rates)
    {
        return Receiver { name, std::move(rates) };
    }

} // namespace

const std::vector<Receiver> &standardReceivers()
{
    static const std::vector<Receiver> receivers {
        standard("802.11b (curso)",
            { { "11 Mbps", -82 }, { "5.5 Mbps", -87 }, { "2.0 Mbps", -91 }, { "1.0 Mbps", -94 } }),
        standard("802.11a/g",
            { { "54 Mbps", -65 }, { "48 Mbps", -66 }, { "36 Mbps", -70 }, { "24 Mbps", -74 },
                { "18 Mbps", -77 }, { "12 Mbps", -79 }, { "9 Mbps", -81 }, { "6 Mbps", -82 } }),
        standard("802.11n 20 MHz, 1 fluxo",
            { { "MCS 7 (65 Mbps)", -64 }, { "MCS 6 (58.5 Mbps)", -65 }, { "MCS 5 (52 Mbps)", -66 },
                { "MCS 4 (39 Mbps)", -70 }, { "MCS 3 (26 Mbps)", -74 },
                { "MCS 2 (19.5 Mbps)", -77 }, { "MCS 1 (13 Mbps)", -79 },
                { "MCS 0 (6.5 Mbps)", -82 } }),
        standard("802.11n 40 MHz, 1 fluxo",
            { { "MCS 7 (135 Mbps)", -61 }, { "MCS 6 (121.5 Mbps)", -62 },
                { "MCS 5 (108 Mbps)", -63 }, { "MCS 4 (81 Mbps)", -67 }, { "MCS 3 (54 Mbps)", -71 },
                { "MCS 2 (40.5 Mbps)", -74 }, { "MCS 1 (27 Mbps)", -76 },
                { "MCS 0 (13.5 Mbps)", -79 } }),
        standard("802.11ac 80 MHz, 1 fluxo",
            { { "MCS 9 (390 Mbps)", -51 }, { "MCS 8 (351 Mbps)", -53 },
                { "MCS 7 (292.5 Mbps)", -58 }, { "MCS 6 (263.3 Mbps)", -59 },
                { "MCS 5 (234 Mbps)", -60 }, { "MCS 4 (175.5 Mbps)", -64 },
                { "MCS 3 (117 Mbps)", -68 }, { "MCS 2 (87.8 Mbps)", -71 },
                { "MCS 1 (58.5 Mbps)", -73 }, { "MCS 0 (29.3 Mbps)", -76 } }),
    };
    return receivers;
}

std::string sensitivityDbmText(double dbm)
{
    return numberText(dbm);
}

std::string sensitivityDbmText(double dbm, char separator)
{
    std::string text = numberText(dbm);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

bool isStandardReceiverName(std::string_view name)
{
    const std::vector<Receiver> &all = standardReceivers();
    return std::any_of(
        all.begin(), all.end(), [name](const Receiver &r) { return r.name == name; });
}

const Receiver *findReceiver(std::string_view name, const std::vector<Receiver> &custom)
{
    for (const std::vector<Receiver> *list : { &standardReceivers(), &custom }) {
        const auto found = std::find_if(
            list->begin(), list->end(), [name](const Receiver &r) { return r.name == name; });
        if (found != list->end())
            return &*found;
    }
    return nullptr;
}

std::variant<Receiver, ReceiverError> readReceiver(
    std::string_view name, const std::vector<ReceiverRowText> &rows, char separator)
{
    Receiver receiver;
    receiver.name = NumText::cleanedName(name);
    if (auto error = nameError(receiver.name))
        return *error;
    if (rows.empty())
        return ReceiverError { emptyTable() };
    if (rows.size() > receiverMaxRates)
        return ReceiverError { tooManyRates() };
    for (const ReceiverRowText &row : rows) {
        std::optional<double> sensitivity;
        try {
            sensitivity = NumText::strToFloat(row.sensitivityText, separator);
        } catch (const NumText::Error &) { }
        std::string rateName = NumText::cleanedName(row.rateName);
        if (auto error = rowError(receiver.rates, rateName, sensitivity,
                NumText::quoted(trimmed(row.sensitivityText))))
            return *error;
        receiver.rates.push_back({ std::move(rateName), *sensitivity });
    }
    return receiver;
}

std::vector<std::pair<std::string, std::string>> joinCustomReceivers(
    std::vector<Receiver> &offered, ReliabilityInputs &link)
{
    std::vector<std::pair<std::string, std::string>> renamed;
    const auto taken = [&](const std::string &name) {
        if (findReceiver(name, offered))
            return true;
        return std::any_of(link.customReceivers.begin(), link.customReceivers.end(),
            [&name](const Receiver &r) { return r.name == name; });
    };
    for (Receiver &receiver : link.customReceivers) {
        const Receiver *same = findReceiver(receiver.name, offered);
        if (same && *same == receiver)
            continue;
        if (same) {
            std::string name;
            for (int n = 2; name.empty() || taken(name); ++n) {
                const std::string suffix = " (" + std::to_string(n) + ")";
                std::string base = receiver.name;
                // Cut a character at a time: its continuation bytes, then its first.
                while (!base.empty()
                    && NumText::utf16Length(base) + suffix.size() > receiverNameMaxLength) {
                    while (
                        (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80 && base.size() > 1)
                        base.pop_back();
                    base.pop_back();
                }
                name = NumText::cleanedName(base) + suffix;
            }
            for (std::string *station : { &link.receiverA, &link.receiverB }) {
                if (*station == receiver.name)
                    *station = name;
            }
            renamed.emplace_back(receiver.name, name);
            receiver.name = name;
        }
        offered.push_back(receiver);
    }
    return renamed;
}

std::variant<Receiver, ReceiverError> checkedReceiver(const Receiver &receiver)
{
    Receiver checked;
    checked.name = NumText::cleanedName(receiver.name);
    if (auto error = nameError(checked.name))
        return *error;
    if (receiver.rates.empty())
        return ReceiverError { emptyTable() };
    if (receiver.rates.size() > receiverMaxRates)
        return ReceiverError { tooManyRates() };
    for (const ReceiverRate &rate : receiver.rates) {
        std::string rateName = NumText::cleanedName(rate.name);
        if (auto error = rowError(checked.rates, rateName, rate.sensitivityDbm,
                numberText(rate.sensitivityDbm) + " dBm"))
            return *error;
        checked.rates.push_back({ std::move(rateName), rate.sensitivityDbm });
    }
    return checked;
}

} // namespace Link
