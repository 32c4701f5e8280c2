/*
 * Writes the user's custom receivers as a compact JSON list and reads such a list back, refusing
 * anything malformed with a reason in Portuguese. customReceiversJson turns each receiver into an
 * object of name and rate rows. parseCustomReceivers parses with a callback that records the keys
 * of each open object, so a repeated field is caught. It accepts a bare list or one wrapped in an
 * object under "receptores". Each entry then goes through receiverOf, which checks fields and
 * types and then calls checkedReceiver, and finally two receivers of the same name are refused.
 */
#include "link/format/receiverformat.h"

#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "link/model/receivers.h"
#include "numtext/quote.h"

#include <nlohmann/json.hpp>

namespace Link {

namespace {

    using Json = nlohmann::json;

    constexpr const char *receiversKey = "receptores";
    constexpr const char *nameKey = "nome";
    constexpr const char *ratesKey = "taxas";
    constexpr const char *rateKey = "taxa";
    constexpr const char *sensitivityKey = "sensibilidade";

    // The fields of an object must be exactly `keys`; the first that is missing or unknown is
    // named.
    std::optional<std::string> fieldsError(
        const Json &object, std::initializer_list<const char *> keys, const std::string &where)
    {
        // Checks run in this order: not an object, then the first missing key in the order given,
        // then the first unknown key the object yields; for example {"nome": "x"} checked against
        // nome and taxas gives "não traz o campo" with "taxas".
        if (!object.is_object())
            return where + " não é um objeto JSON";
        for (const char *key : keys)
            if (!object.contains(key))
                return where + " não traz o campo " + NumText::quoted(key);
        for (const auto &[key, value] : object.items()) {
            bool known = false;
            for (const char *k : keys)
                known = known || key == k;
            if (!known)
                return where + " traz o campo desconhecido " + NumText::quoted(key);
        }
        return std::nullopt;
    }

    std::string receiverPlace(std::size_t index)
    {
        // Places are counted from one, so index 0 is "o receptor 1".
        return "o receptor " + std::to_string(index + 1);
    }

    std::variant<Receiver, ReceiversFormatError> receiverOf(const Json &json, std::size_t index)
    {
        const std::string where = receiverPlace(index);
        if (auto error = fieldsError(json, { nameKey, ratesKey }, where))
            return ReceiversFormatError { *error };
        if (!json[nameKey].is_string())
            return ReceiversFormatError { where + ": o nome não é um texto" };
        if (!json[ratesKey].is_array())
            return ReceiversFormatError { where + ": as taxas não são uma lista" };
        Receiver receiver;
        receiver.name = json[nameKey].get<std::string>();
        // Later errors carry the quoted name, so the user can tell which receiver a bad row
        // belongs to.
        const std::string named = where + " (" + NumText::quoted(receiver.name) + ")";
        for (const Json &row : json[ratesKey]) {
            // Each accepted row is pushed before the next is read, so the size plus one is this
            // row's number, starting at "linha 1".
            const std::string line = "linha " + std::to_string(receiver.rates.size() + 1);
            if (auto error = fieldsError(row, { rateKey, sensitivityKey }, named + ", " + line))
                return ReceiversFormatError { *error };
            if (!row[rateKey].is_string())
                return ReceiversFormatError { named + ", " + line + ": a taxa não é um texto" };
            // is_number also accepts integers, so a sensitivity written as -74 is read as -74.0 by
            // get<double>.
            if (!row[sensitivityKey].is_number())
                return ReceiversFormatError { named + ", " + line
                    + ": a sensibilidade não é um número" };
            receiver.rates.push_back(
                { row[rateKey].get<std::string>(), row[sensitivityKey].get<double>() });
        }
        // Only the structure is checked above; the receiver's own rules are left to
        // checkedReceiver, whose reason is prefixed with the receiver's place and name.
        std::variant<Receiver, ReceiverError> checked = checkedReceiver(receiver);
        if (const auto *error = std::get_if<ReceiverError>(&checked))
            return ReceiversFormatError { named + ": " + error->reason };
        return std::get<Receiver>(std::move(checked));
    }

} // namespace

std::string customReceiversJson(const std::vector<Receiver> &receivers)
{
    Json list = Json::array();
    for (const Receiver &receiver : receivers) {
        Json rates = Json::array();
        for (const ReceiverRate &rate : receiver.rates)
            rates.push_back({ { rateKey, rate.name }, { sensitivityKey, rate.sensitivityDbm } });
        list.push_back({ { nameKey, receiver.name }, { ratesKey, std::move(rates) } });
    }
    // -1 gives compact output, false keeps non-ASCII characters as UTF-8, and replace writes
    // invalid UTF-8 as U+FFFD instead of throwing.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::variant<std::vector<Receiver>, ReceiversFormatError> parseCustomReceivers(
    std::string_view bytes)
{
    // The keys of each open object, to refuse a field given twice (the parser keeps the last).
    std::vector<std::set<std::string>> open;
    std::optional<std::string> repeated;
    // object_start pushes a fresh key set and object_end pops it, so nested objects each track
    // their own keys; a failed insert marks a duplicate, and only the first one is kept. Returning
    // true keeps every value.
    const Json::parser_callback_t watch = [&open, &repeated](
                                              int, Json::parse_event_t event, Json &parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.empty()
            && !open.back().insert(parsed.get<std::string>()).second && !repeated)
            repeated = parsed.get<std::string>();
        return true;
    };
    // With exceptions off, a parse failure yields a discarded value instead of throwing, and
    // invalid JSON is reported before any repeated field.
    const Json file = Json::parse(bytes.begin(), bytes.end(), watch, false);
    if (file.is_discarded())
        return ReceiversFormatError { "não é um texto JSON válido" };
    if (repeated)
        return ReceiversFormatError { "o campo " + NumText::quoted(*repeated)
            + " aparece duas vezes" };
    // The older form: the list inside an object.
    if (!file.is_array()) {
        // A wrapping object must hold exactly the one field "receptores".
        if (auto error = fieldsError(file, { receiversKey }, "o texto"))
            return ReceiversFormatError { *error };
    }
    // When file is an object, fieldsError has already proved the key exists.
    const Json &list = file.is_array() ? file : file[receiversKey];
    if (!list.is_array())
        return ReceiversFormatError { "os receptores não são uma lista" };
    std::vector<Receiver> receivers;
    for (const Json &json : list) {
        std::variant<Receiver, ReceiversFormatError> receiver = receiverOf(json, receivers.size());
        if (const auto *error = std::get_if<ReceiversFormatError>(&receiver))
            return *error;
        Receiver &read = std::get<Receiver>(receiver);
        // The new receiver is compared with each earlier one by the name checkedReceiver returned;
        // for example, a third receiver repeating the first gives "o receptor 3 repete o nome … do
        // receptor 1".
        for (std::size_t i = 0; i < receivers.size(); ++i)
            if (receivers[i].name == read.name)
                return ReceiversFormatError { receiverPlace(receivers.size()) + " repete o nome "
                    + NumText::quoted(read.name) + " do receptor " + std::to_string(i + 1) };
        receivers.push_back(std::move(read));
    }
    return receivers;
}

} // namespace Link
