/*
 * Converts a link file between its JSON text and LinkFile. Writing builds an ordered JSON object,
 * so the fields always come out in one fixed order, and dumps it indented. Reading takes two
 * passes. First, the SAX Builder turns the parser's events into a tree of Value; it refuses
 * repeated keys, oversized groups and a top-level list, and on a syntax error it gives a reason
 * that names the field. Then Reader walks the tree field by field and keeps only the first fault,
 * while readStation, readGround and readReliability fill the LinkFile as far as the file's version
 * goes. tooLongToKeep applies the same box limits before writing, and withSeparator rewrites
 * number texts for the other decimal separator.
 */
#include "link/format/linkformat.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "link/ground/sites.h"
#include "link/model/receivers.h"
#include "numtext/numtext.h"
#include "numtext/quote.h"

#include <nlohmann/json.hpp>

namespace Link {

namespace {

    // The "format" field must hold exactly this text; parseLinkFile refuses anything else as not a
    // link.
    constexpr std::string_view formatName = "lumo-enlace";
    constexpr std::string_view notJson = "não é um enlace do lumo (não é um texto JSON válido)";
    constexpr std::string_view notALink = "não é um enlace do lumo";

    // The file's own text in a reason, cut short and made safe (not std::quoted).
    std::string quote(std::string_view text)
    {
        return NumText::quoted(text);
    }

    // Why a text is longer than its box takes ("com 40 caracteres, e a caixa aceita até 32"), or
    // nothing.
    std::optional<std::string> tooLong(std::string_view text, std::size_t most)
    {
        // Lengths are counted in UTF-16 units, so a character outside the basic plane counts as
        // two. For example, 31 characters with one such character among them measure 32.
        const std::size_t length = NumText::utf16Length(text);
        if (length <= most)
            return std::nullopt;
        return "com " + std::to_string(length) + " caracteres, e a caixa aceita até "
            + std::to_string(most);
    }

    // One field of a station: its key, what it is in the user's words, and where it lives.
    struct TextField
    {
        const char *key;
        const char *description;
        // A pointer to member, so one table serves both stations: station.*member picks this field
        // out of whichever StationInput is at hand.
        std::string StationInput::*member;
    };
    struct TickField
    {
        const char *key;
        const char *description;
        bool StationInput::*member;
    };

    // The order here is the order in which fields are written and read; readStation also builds
    // its list of known keys from this table.
    const std::array<TextField, 6> stationTexts { {
        { "power", "a potência", &StationInput::powerText },
        { "antennaGain", "o ganho da antena", &StationInput::antennaGainText },
        { "cableModel", "o modelo do cabo", &StationInput::cableModelText },
        { "ownAttenuation", "a atenuação própria do cabo", &StationInput::ownAttenuationText },
        { "cableLength", "o comprimento do cabo", &StationInput::cableLengthText },
        { "connectors", "o total de conectores", &StationInput::connectorCountText },
    } };
    const std::array<TickField, 4> stationTicks { {
        { "milliwatts", "a marca \"mW\"", &StationInput::powerInMilliwatts },
        { "dbm", "a marca \"DBm\"", &StationInput::powerInDbm },
        { "sparkGapYes", "a marca \"Sim\" do centelhador", &StationInput::sparkGapYes },
        { "sparkGapNo", "a marca \"Não\" do centelhador", &StationInput::sparkGapNo },
    } };

    // Turns a group key into words for a message; a key other than the two stations is quoted as
    // it stands.
    std::string stationName(std::string_view key)
    {
        if (key == "stationA")
            return "da estação A";
        if (key == "stationB")
            return "da estação B";
        return "de " + quote(key);
    }

    // A value of the file. The format nests four levels of fields at most (the custom receivers'
    // rates): anything deeper, and any list, is kept only as "something else", without its
    // content.
    struct Value
    {
        // Other stands for a list, for binary data or for a group nested too deep; its content is
        // dropped.
        enum class Kind { Text, Tick, Number, Null, Fields, Other };
        Kind kind = Kind::Null;
        // Numbers keep their written text, so "1" and "1.0" stay different. parseLinkFile compares
        // the version text exactly, so a version written as 1.0 is not version 1.
        std::string text; // a text, or a number as the file writes it
        bool tick = false;
        // The fields, in the file's order: each key, and the value at the same place.
        std::vector<std::string> keys;
        std::vector<Value> values;

        // The search is linear. The Builder caps a group at 64 keys and refuses repeats, so the
        // first match is the only one.
        const Value *field(std::string_view key) const
        {
            const auto found = std::find(keys.begin(), keys.end(), key);
            return found == keys.end() ? nullptr
                                       : &values[static_cast<std::size_t>(found - keys.begin())];
        }

        static Value of(Kind kind, std::string text = {}, bool tick = false)
        {
            Value value;
            value.kind = kind;
            value.text = std::move(text);
            value.tick = tick;
            return value;
        }

        // keys and values always grow together, so a key's index is its value's index. The
        // returned reference lasts only until the next add to the same group. The Builder holds it
        // only while that group is the innermost open one, and nothing is added to the parent
        // during that time.
        Value &add(const std::string &key, Value value)
        {
            keys.push_back(key);
            return values.emplace_back(std::move(value));
        }
    };

    // Builds the file's values from the parser's events, refusing a field given twice, and names
    // the field where the text stops being JSON.
    class Builder final : public nlohmann::json_sax<nlohmann::json>
    {
    public:
        // When the text is not an object, root holds that single value, and parseLinkFile later
        // refuses it.
        Value root;
        std::optional<std::string> refusal;

        bool null() override { return put(Value::of(Value::Kind::Null)); }
        bool boolean(bool value) override { return put(Value::of(Value::Kind::Tick, {}, value)); }
        bool number_integer(number_integer_t value) override
        {
            return put(Value::of(Value::Kind::Number, std::to_string(value)));
        }
        bool number_unsigned(number_unsigned_t value) override
        {
            return put(Value::of(Value::Kind::Number, std::to_string(value)));
        }
        // The parser's own text of the number is kept instead of the double, so nothing is rounded
        // before Reader converts it.
        bool number_float(number_float_t, const string_t &written) override
        {
            return put(Value::of(Value::Kind::Number, written));
        }
        bool string(string_t &value) override
        {
            return put(Value::of(Value::Kind::Text, std::move(value)));
        }
        bool binary(binary_t &) override { return put(Value::of(Value::Kind::Other)); }

        // An object beyond maxDepth, and anything inside skipped content, only raises the skip
        // count. For example, with the root, reliability, customReceivers and one receiver open, a
        // group given as a rate's value is the fifth level, so it is skipped and becomes Other.
        bool start_object(std::size_t) override
        {
            if (m_skipped > 0 || m_open.size() == maxDepth) {
                ++m_skipped;
                return true;
            }
            // The first object is the root. Each later one is added under the key just read, and
            // that key is kept with it for messages.
            if (m_open.empty()) {
                root.kind = Value::Kind::Fields;
                m_open.push_back({ &root, {}, {} });
            } else {
                Value &fields = m_open.back().value->add(m_key, Value {});
                fields.kind = Value::Kind::Fields;
                m_open.push_back({ &fields, m_key, {} });
            }
            // Clearing the flag means a syntax error at the new group's first key is reported as
            // being in a field name.
            m_awaitingValue = false;
            return true;
        }
        bool end_object() override
        {
            if (m_skipped > 0) {
                // Only the outermost skipped container adds a value when it closes, so its key
                // gets one Other value whatever was inside it.
                if (--m_skipped == 0)
                    return put(Value::of(Value::Kind::Other));
                return true;
            }
            m_open.pop_back();
            return true;
        }
        bool start_array(std::size_t) override
        {
            // A list as the whole file is not a link. Any list further in is skipped like a group
            // that is too deep, and only Other is kept for it.
            if (m_open.empty()) {
                refusal = std::string(notALink);
                return false;
            }
            ++m_skipped;
            return true;
        }
        // Every list is skipped and never opens a level in m_open, so its end only has to close a
        // skipped level, which end_object already does.
        bool end_array() override { return end_object(); }

        bool key(string_t &key) override
        {
            // Keys inside skipped content are neither counted nor checked for repeats.
            if (m_skipped > 0)
                return true;
            Open &open = m_open.back();
            // A file of many unknown fields is refused at once, not after reading them all.
            if (open.keys.size() == maxFields) {
                refusal = "traz mais de " + std::to_string(maxFields) + " campos "
                    + (open.key.empty() ? std::string("no enlace") : "em " + quote(open.key))
                    + ", mais do que um enlace do lumo tem";
                return false;
            }
            // Each group keeps its own set of keys. "power" under both stationA and stationB
            // passes, while "power" twice inside stationA fails because the second insert returns
            // false.
            if (!open.keys.insert(key).second) {
                refusal = "traz o campo " + quote(key)
                    + (open.key.empty() ? std::string() : " " + stationName(open.key))
                    + " duas vezes";
                return false;
            }
            // m_key names the field until its value arrives; put and start_object add under it,
            // and parse_error names it.
            m_key = key;
            m_awaitingValue = true;
            return true;
        }

        // Returning false stops the parse. Two kinds of fault are recognised by matching words in
        // the library's message; any other gives the plain not-JSON reason.
        bool parse_error(
            std::size_t, const std::string &, const nlohmann::detail::exception &error) override
        {
            const std::string_view what = error.what();
            // Inside a value, the field is named, and below the root so is its group: a fault in
            // stationA's power reads as the field "power" of station A. Otherwise the fault is in
            // a field name.
            const std::string where = m_awaitingValue ? "no campo " + quote(m_key)
                    + (m_open.size() > 1 ? " " + stationName(m_open.back().key) : std::string())
                                                      : std::string("num nome de campo");
            if (what.find("control character") != std::string_view::npos)
                refusal = "traz " + where + " um caractere de controle sem escape";
            else if (what.find("surrogate") != std::string_view::npos)
                refusal = "traz " + where + " um caractere escrito pela metade (\\u sem o seu par)";
            else
                refusal = std::string(notJson);
            return false;
        }

    private:
        static constexpr std::size_t maxDepth = 4;
        // The most fields a group of the format has: a receiver's rates.
        static constexpr std::size_t maxFields = 64;
        // Keeps maxFields at or above the number of rates a receiver may hold, so a full receiver
        // is never refused by the field count.
        static_assert(receiverMaxRates <= maxFields);

        // One group being built: where its Value lives, the key that holds it, and the keys seen
        // so far for the repeat check.
        struct Open
        {
            Value *value;
            std::string key; // the field holding it; empty for the root
            std::set<std::string, std::less<>> keys;
        };

        bool put(Value value)
        {
            // Values inside skipped content are dropped; the skipped container adds its single
            // Other when it ends.
            if (m_skipped > 0)
                return true;
            if (m_open.empty()) {
                // With no open group, the whole text is a single value. parseLinkFile refuses it
                // because the root is not Fields.
                root = std::move(value); // a file that is a single value
                return true;
            }
            m_open.back().value->add(m_key, std::move(value));
            m_awaitingValue = false;
            return true;
        }

        std::vector<Open> m_open;
        std::string m_key;
        bool m_awaitingValue = false;
        int m_skipped = 0;
    };

    // Reads the fields of the file's values, stopping at the first fault; every reason names the
    // field, in the user's words and by its key.
    class Reader
    {
    public:
        // Keeps the first fault only. After one, every read returns an empty value and adds no
        // message, so the readers can go on without checking after each call.
        std::optional<std::string> error;

        // Any key missing from the list fails. Keys the list names but the object lacks are left
        // to the reads that require them.
        void knownKeys(const Value &object, const std::vector<std::string_view> &keys,
            const std::string &where)
        {
            for (const std::string &key : object.keys) {
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                    fail("traz um campo que o lumo não conhece, " + quote(key) + where);
                    return;
                }
            }
        }

        // A text of at most `most` characters, the limit of its box.
        std::string text(const Value &object, std::string_view key, const std::string &description,
            std::size_t most)
        {
            // Returns an empty text on any fault, so callers may store the result before looking
            // at error.
            const Value *value = present(object, key, description);
            if (!value)
                return {};
            if (value->kind != Value::Kind::Text) {
                fail("traz " + description + " (" + quote(key) + ") que não é um texto");
                return {};
            }
            if (const std::optional<std::string> why = tooLong(value->text, most)) {
                fail("traz " + description + " (" + quote(key) + ") " + *why);
                return {};
            }
            return value->text;
        }

        bool tick(const Value &object, std::string_view key, const std::string &description)
        {
            const Value *value = present(object, key, description);
            if (!value)
                return false;
            if (value->kind != Value::Kind::Tick) {
                fail("traz " + description + " (" + quote(key) + ") que não é true nem false");
                return false;
            }
            return value->tick;
        }

        // A number of the file, read with a point; none when the value is no number.
        std::optional<double> number(const Value &value, const std::string &description)
        {
            // This read takes the value itself, for values found by their position, such as a
            // receiver's rates, instead of by key.
            if (error)
                return std::nullopt;
            if (value.kind == Value::Kind::Number) {
                // The file always writes numbers with a point. Any NumText::Error from the
                // conversion makes the value count as no number.
                try {
                    return NumText::strToFloat(value.text, '.');
                } catch (const NumText::Error &) { }
            }
            fail("traz " + description + " que não é um número");
            return std::nullopt;
        }

        const Value *fields(
            const Value &parent, std::string_view key, const std::string &description)
        {
            // A missing group has already failed inside present. A value of another kind fails
            // here, and both cases give nullptr.
            const Value *value = present(parent, key, description);
            if (value && value->kind != Value::Kind::Fields) {
                fail("traz " + description + " (" + quote(key) + ") que não é um grupo de campos");
                return nullptr;
            }
            return value;
        }

        void fail(std::string reason)
        {
            if (!error)
                error = std::move(reason);
        }

    private:
        const Value *present(
            const Value &object, std::string_view key, const std::string &description)
        {
            // Once an error is held this returns null without a new message, so only the first
            // fault is reported.
            if (error)
                return nullptr;
            const Value *value = object.field(key);
            if (!value)
                fail("não traz " + description + " (" + quote(key) + ")");
            return value;
        }
    };

    StationInput readStation(Reader &reader, const Value &root, const char *key)
    {
        const std::string name = stationName(key);
        StationInput station;
        const Value *object = reader.fields(root, key, "os dados " + name);
        if (!object)
            return station;
        // The known keys come from the same tables that drive the reads, so any field added to a
        // table is accepted automatically.
        std::vector<std::string_view> keys;
        for (const TextField &field : stationTexts) {
            keys.emplace_back(field.key);
            station.*field.member = reader.text(
                *object, field.key, std::string(field.description) + " " + name, boxMaxLength);
        }
        for (const TickField &field : stationTicks) {
            keys.emplace_back(field.key);
            station.*field.member =
                reader.tick(*object, field.key, std::string(field.description) + " " + name);
        }
        // Unknown keys are checked after the reads, so a missing or wrong field is reported before
        // an unknown one.
        reader.knownKeys(*object, keys, " " + name);
        // The window never keeps both boxes of a pair ticked.
        const std::string inStation = std::string("na estação ") + key[7];
        if (station.powerInMilliwatts && station.powerInDbm)
            reader.fail("marca \"mW\" e \"DBm\" ao mesmo tempo " + inStation);
        if (station.sparkGapYes && station.sparkGapNo)
            reader.fail("marca \"Sim\" e \"Não\" ao mesmo tempo " + inStation);
        return station;
    }

    nlohmann::ordered_json stationObject(const StationInput &station)
    {
        // Texts go first, then ticks, in the tables' order; ordered_json keeps that order in the
        // file.
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const TextField &field : stationTexts)
            object[field.key] = station.*field.member;
        for (const TickField &field : stationTicks)
            object[field.key] = station.*field.member;
        return object;
    }

    // The ground's site fields: each text, its key and what it is in the user's words.
    struct SiteField
    {
        const char *key;
        const char *description;
        std::string SiteInputs::*member;
    };
    const std::array<SiteField, 3> siteFields { {
        { "latitude", "a latitude", &SiteInputs::latitude },
        { "longitude", "a longitude", &SiteInputs::longitude },
        { "antennaHeight", "a altura da antena", &SiteInputs::antennaHeight },
    } };

    // Site keys end in the site's letter, as in "latitudeA" or "antennaHeightB". The refraction is
    // written through refractionText, the same text that readGround compares against.
    nlohmann::ordered_json groundObject(const GroundInputs &ground)
    {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto &[letter, site] :
            { std::pair { 'A', &ground.siteA }, std::pair { 'B', &ground.siteB } }) {
            for (const SiteField &field : siteFields)
                object[std::string(field.key) + letter] = site->*field.member;
        }
        object["table"] = ground.table;
        object["k"] = refractionText(ground.refraction);
        object["useModel"] = ground.useModel;
        return object;
    }

    GroundInputs readGround(Reader &reader, const Value &root)
    {
        GroundInputs ground;
        const Value *object = reader.fields(root, "ground", "os dados do terreno");
        if (!object)
            return ground;
        // The suffixed keys are built here as owned strings. Views into them are made only once
        // the list stops growing, so a reallocation cannot leave a view dangling.
        std::vector<std::string> keys;
        for (const auto &[letter, site] :
            { std::pair { 'A', &ground.siteA }, std::pair { 'B', &ground.siteB } }) {
            for (const SiteField &field : siteFields) {
                keys.push_back(std::string(field.key) + letter);
                site->*field.member = reader.text(*object, keys.back(),
                    std::string(field.description) + " de " + letter, siteBoxMaxLength);
            }
        }
        keys.emplace_back("table");
        ground.table = reader.text(*object, "table", "a tabela do terreno", tableMaxLength);
        keys.emplace_back("k");
        const std::string k = reader.text(*object, "k", "o fator k", siteBoxMaxLength);
        // k is compared only after a clean read. Otherwise it is empty and would be reported as a
        // wrong factor instead of the first fault.
        if (!reader.error) {
            if (k == refractionText(Refraction::Standard))
                ground.refraction = Refraction::Standard;
            else if (k == refractionText(Refraction::None))
                ground.refraction = Refraction::None;
            else if (k == refractionText(Refraction::Bad))
                ground.refraction = Refraction::Bad;
            else
                reader.fail(
                    "traz o fator k " + quote(k) + ", que não é \"4/3\", \"1\" nem \"2/3\"");
        }
        keys.emplace_back("useModel");
        ground.useModel = reader.tick(*object, "useModel", "a marca \"Usar o modelo de elevação\"");
        // Built only after the last key is added, for the reason given where the keys are
        // collected.
        std::vector<std::string_view> known(keys.begin(), keys.end());
        reader.knownKeys(*object, known, " do terreno");
        return ground;
    }

    // A choice of the file: the text it writes for each value, in the enum's order.
    template <typename Choice, std::size_t N> struct ChoiceField
    {
        // texts pairs each value with the text the file uses for it, in the enum's order.
        const char *key;
        const char *description;
        Choice ReliabilityInputs::*member;
        std::array<std::pair<Choice, const char *>, N> texts;
    };

    const ChoiceField<Terrain, 3> terrainField { "terrain", "o terreno",
        &ReliabilityInputs::terrain,
        { { { Terrain::Smooth, "smooth" }, { Terrain::Average, "average" },
            { Terrain::Mountainous, "mountainous" } } } };
    const ChoiceField<Climate, 3> climateField { "climate", "o clima", &ReliabilityInputs::climate,
        { { { Climate::HotHumid, "hotHumid" }, { Climate::Temperate, "temperate" },
            { Climate::Dry, "dry" } } } };
    const ChoiceField<Polarization, 2> polarizationField {
        "polarization", "a polarização", &ReliabilityInputs::polarization,
        { { { Polarization::Vertical, "vertical" }, { Polarization::Horizontal, "horizontal" } } }
    };

    template <typename Choice, std::size_t N>
    void writeChoice(nlohmann::ordered_json &object, const ChoiceField<Choice, N> &field,
        const ReliabilityInputs &inputs)
    {
        // Writes the text of the matching choice. If the value matches none, the key is left out,
        // and readChoice would then report it as missing.
        for (const auto &[choice, text] : field.texts) {
            if (choice == inputs.*field.member)
                object[field.key] = text;
        }
    }

    template <typename Choice, std::size_t N>
    void readChoice(Reader &reader, const Value &object, const ChoiceField<Choice, N> &field,
        ReliabilityInputs &inputs)
    {
        // The text is bounded by the receiver-name limit before it is compared with the known
        // texts.
        const std::string text =
            reader.text(object, field.key, field.description, receiverNameMaxLength);
        if (reader.error)
            return;
        std::string known;
        for (const auto &[choice, name] : field.texts) {
            if (text == name) {
                inputs.*field.member = choice;
                return;
            }
            // Builds the accepted texts for the message, each quoted and separated by commas, as
            // in "smooth", "average", "mountainous".
            known += (known.empty() ? "" : ", ") + quote(name);
        }
        reader.fail("traz " + std::string(field.description) + " " + quote(text)
            + ", que não é um destes: " + known);
    }

    nlohmann::ordered_json reliabilityObject(const ReliabilityInputs &inputs)
    {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object["receiverA"] = inputs.receiverA;
        object["receiverB"] = inputs.receiverB;
        // Custom receivers become a group keyed by receiver name, each holding rate names mapped
        // to sensitivities. ordered_json keeps the rates in stored order, fastest first, which
        // readCustomReceiver requires.
        nlohmann::ordered_json custom = nlohmann::ordered_json::object();
        for (const Receiver &receiver : inputs.customReceivers) {
            nlohmann::ordered_json rates = nlohmann::ordered_json::object();
            for (const ReceiverRate &rate : receiver.rates)
                rates[rate.name] = rate.sensitivityDbm;
            custom[receiver.name] = rates;
        }
        object["customReceivers"] = custom;
        writeChoice(object, terrainField, inputs);
        writeChoice(object, climateField, inputs);
        writeChoice(object, polarizationField, inputs);
        object["rainZone"] = inputs.rainZone;
        object["rainRate"] = inputs.rainRateText;
        return object;
    }

    // A custom receiver of the file, its name and its rates' names cleaned as the program keeps
    // them (NumText::cleanedName); the same checks as a receiver typed, rates fastest first.
    Receiver readCustomReceiver(Reader &reader, const std::string &written, const Value &value)
    {
        // The name is cleaned before any check, so the checks, the repeat test and the messages
        // all use the cleaned name.
        Receiver receiver { NumText::cleanedName(written), {} };
        const std::string name = quote(receiver.name);
        if (value.kind != Value::Kind::Fields) {
            reader.fail("traz o receptor " + name + " que não é um grupo de taxas");
            return receiver;
        }
        // Only the first of these faults is kept. Once one is held, the rate loop below does not
        // run, because it stops on error.
        if (receiver.name.empty() || NumText::utf16Length(receiver.name) > receiverNameMaxLength)
            reader.fail("traz um receptor sem nome ou com um nome longo demais");
        else if (isStandardReceiverName(receiver.name))
            reader.fail("traz um receptor próprio com o nome de um receptor do padrão, " + name);
        else if (value.keys.empty())
            reader.fail("traz o receptor " + name + " sem nenhuma taxa");
        else if (value.keys.size() > receiverMaxRates)
            reader.fail("traz o receptor " + name + " com mais de "
                + std::to_string(receiverMaxRates) + " taxas");
        // Rates are read in file order, and sensitivities must not rise from one rate to the next.
        // For example, -90 then -85 fails, while -85 then -90 passes.
        for (std::size_t i = 0; i < value.keys.size() && !reader.error; ++i) {
            // Rate names are cleaned before the repeat check, so two keys the JSON keeps apart
            // still count as one rate if they clean to the same name.
            const std::string rate = NumText::cleanedName(value.keys[i]);
            if (rate.empty() || NumText::utf16Length(rate) > rateNameMaxLength) {
                reader.fail(
                    "traz no receptor " + name + " uma taxa sem nome ou com um nome longo demais");
                break;
            }
            const auto same = std::find_if(receiver.rates.begin(), receiver.rates.end(),
                [&rate](const ReceiverRate &r) { return r.name == rate; });
            if (same != receiver.rates.end()) {
                reader.fail("traz no receptor " + name + " a taxa " + quote(rate) + " duas vezes");
                break;
            }
            const std::string where =
                "a sensibilidade da taxa " + quote(rate) + " do receptor " + name;
            // A null, a text or a skipped group as a sensitivity all fail here as no number.
            const std::optional<double> sensitivity = reader.number(value.values[i], where);
            if (!sensitivity)
                break;
            if (*sensitivity < weakestSensitivityDbm || *sensitivity > strongestSensitivityDbm) {
                reader.fail("traz " + where + " fora de -120 a -20 dBm");
                break;
            }
            if (!receiver.rates.empty() && *sensitivity > receiver.rates.back().sensitivityDbm) {
                reader.fail("traz " + where + ", " + sensitivityDbmText(*sensitivity)
                    + " dBm, acima da taxa antes dela, " + quote(receiver.rates.back().name) + " ("
                    + sensitivityDbmText(receiver.rates.back().sensitivityDbm)
                    + " dBm): as taxas vão da mais rápida à mais lenta");
                break;
            }
            receiver.rates.push_back({ rate, *sensitivity });
        }
        return receiver;
    }

    ReliabilityInputs readReliability(Reader &reader, const Value &root)
    {
        ReliabilityInputs inputs;
        const Value *object = reader.fields(root, "reliability", "os dados da confiabilidade");
        if (!object)
            return inputs;
        inputs.receiverA = NumText::cleanedName(
            reader.text(*object, "receiverA", "o receptor de A", receiverNameMaxLength));
        inputs.receiverB = NumText::cleanedName(
            reader.text(*object, "receiverB", "o receptor de B", receiverNameMaxLength));
        if (const Value *custom =
                reader.fields(*object, "customReceivers", "os receptores próprios")) {
            // The loop stops at once once this fault is held, so no receiver beyond the count is
            // read.
            if (custom->keys.size() > 2)
                reader.fail("traz mais de dois receptores próprios");
            for (std::size_t i = 0; i < custom->keys.size() && !reader.error; ++i) {
                Receiver receiver = readCustomReceiver(reader, custom->keys[i], custom->values[i]);
                // The JSON keys already differ, so this catches two names that become equal only
                // after cleaning.
                if (!reader.error && findReceiver(receiver.name, inputs.customReceivers))
                    reader.fail("traz o receptor próprio " + quote(receiver.name) + " duas vezes");
                inputs.customReceivers.push_back(std::move(receiver));
            }
        }
        // Each station's receiver is looked up only after all the file's custom receivers are in,
        // so a station may name any of them.
        for (const auto &[letter, name] :
            { std::pair { 'A', &inputs.receiverA }, std::pair { 'B', &inputs.receiverB } }) {
            if (reader.error)
                break;
            if (!findReceiver(*name, inputs.customReceivers))
                reader.fail(std::string("traz o receptor ") + quote(*name) + " em " + letter
                    + ", que não é do padrão nem está entre os receptores próprios do arquivo");
        }
        readChoice(reader, *object, terrainField, inputs);
        readChoice(reader, *object, climateField, inputs);
        readChoice(reader, *object, polarizationField, inputs);
        inputs.rainZone = reader.text(*object, "rainZone", "a zona de chuva", siteBoxMaxLength);
        inputs.rainRateText = reader.text(*object, "rainRate", "a taxa de chuva", siteBoxMaxLength);
        reader.knownKeys(*object,
            { "receiverA", "receiverB", "customReceivers", "terrain", "climate", "polarization",
                "rainZone", "rainRate" },
            " da confiabilidade");
        return inputs;
    }

    // Declared here because tableWithSeparator, above its definition, calls it.
    bool isNumberText(const std::string &text, char separator);

    // The typed table with numbers typed with `to` in place of `from`. Fields part at tabs and
    // semicolons, and at commas where the decimals are points: those commas become semicolons
    // when the decimals become commas. A field that is no number stays as typed.
    std::string tableWithSeparator(const std::string &table, char from, char to)
    {
        // Where commas are decimals they cannot also part fields. From '.' to ',', "1.5,2" splits
        // into "1.5" and "2" and becomes "1,5;2". From ',' back to '.', "1,5;2" becomes "1.5;2".
        const std::string_view parts = from == '.' ? "\t;," : "\t;";
        std::string out;
        std::string field;
        const auto flush = [&] {
            if (isNumberText(field, from))
                std::replace(field.begin(), field.end(), from, to);
            out += field;
            field.clear();
        };
        for (const char c : table) {
            // Line ends also close a field, and they are copied unchanged.
            if (c == '\n' || c == '\r' || parts.find(c) != std::string_view::npos) {
                flush();
                // Only a parting comma changes, and only when commas become decimals, so the new
                // table can be split the same way.
                out += c == ',' && to == ',' ? ';' : c;
            } else {
                field += c;
            }
        }
        flush();
        return out;
    }

    bool isNumberText(const std::string &text, char separator)
    {
        try {
            NumText::strToFloat(text, separator);
            return true;
        } catch (const NumText::ConversionError &) {
            return false;
        } catch (const NumText::Error &) {
            return true; // a number too large for a double is still a number text
        }
    }

} // namespace

std::string toJson(const LinkFile &file)
{
    // Always writes the current linkFileVersion with every group, whatever version the file was
    // read from.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["format"] = formatName;
    root["version"] = linkFileVersion;
    // The separator is written as a one-character text, which the reader requires to be "," or
    // ".".
    root["decimalSeparator"] = std::string(1, file.separator);
    root["distance"] = file.inputs.distanceText;
    root["frequency"] = file.inputs.frequencyText;
    root["stationA"] = stationObject(file.inputs.stationA);
    root["stationB"] = stationObject(file.inputs.stationB);
    root["ground"] = groundObject(file.ground);
    root["reliability"] = reliabilityObject(file.reliability);
    // The texts come from the window's boxes, always UTF-8; a byte that is not would be replaced.
    return root.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::variant<LinkFile, FormatError> parseLinkFile(std::string_view bytes)
{
    Builder builder;
    // The return value is not needed: every path on which the Builder stops the parse sets refusal
    // first.
    nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder);
    if (builder.refusal)
        return FormatError { *builder.refusal };
    // The parser takes a NUL byte outside a text for the end of the file, and would not see what
    // follows it (one inside a text is refused above, as a control character).
    if (bytes.find('\0') != std::string_view::npos)
        return FormatError { "não é um enlace do lumo (traz um caractere nulo)" };
    const Value &root = builder.root;
    const Value *format = root.field("format");
    // Only an object whose format field is exactly formatName is read further; any other root is
    // refused as not a link.
    if (root.kind != Value::Kind::Fields || !format || format->kind != Value::Kind::Text
        || format->text != formatName)
        return FormatError { std::string(notALink) };
    // Version 1 has no ground, version 2 no reliability; this program writes version 3.
    const Value *version = root.field("version");
    // read stays 0 unless the version's written text is exactly one of "1" up to linkFileVersion.
    // "3" gives 3, while "3.0", a text or a higher number gives 0.
    int read = 0;
    for (int v = 1; v <= linkFileVersion; ++v) {
        if (version && version->kind == Value::Kind::Number && version->text == std::to_string(v))
            read = v;
    }
    if (read == 0) {
        // The version as the file writes it.
        const std::string written = version && version->kind == Value::Kind::Number
            ? NumText::outsideText(version->text)
            : std::string("desconhecida");
        return FormatError { "é da versão " + written
            + " do formato de enlace, e este lumo lê as versões 1 a 3" };
    }

    Reader reader;
    LinkFile file;
    // Every read below runs even after a fault, and each one is a no-op once error is set.
    const std::string separator =
        reader.text(root, "decimalSeparator", "o separador decimal", siteBoxMaxLength);
    if (!reader.error && separator != "," && separator != ".")
        reader.fail("traz o separador decimal " + quote(separator) + ", que não é \",\" nem \".\"");
    // Taken only when there is no error, so the text is "," or "." and has a first character.
    if (!reader.error)
        file.separator = separator.front();
    file.inputs.distanceText = reader.text(root, "distance", "a distância em km", boxMaxLength);
    file.inputs.frequencyText = reader.text(root, "frequency", "a frequência em GHz", boxMaxLength);
    file.inputs.stationA = readStation(reader, root, "stationA");
    file.inputs.stationB = readStation(reader, root, "stationB");
    // Older versions leave ground and reliability at their defaults.
    if (read >= 2)
        file.ground = readGround(reader, root);
    if (read >= 3)
        file.reliability = readReliability(reader, root);
    // The accepted top-level keys follow the version, so a version 1 file that holds "ground" is
    // refused for an unknown field.
    std::vector<std::string_view> known { "format", "version", "decimalSeparator", "distance",
        "frequency", "stationA", "stationB" };
    if (read >= 2)
        known.emplace_back("ground");
    if (read >= 3)
        known.emplace_back("reliability");
    reader.knownKeys(root, known, {});
    // Returned only after every read, so the message is the first fault in reading order.
    if (reader.error)
        return FormatError { *reader.error };
    return file;
}

// Checks the same texts as the reader, with the same limits, in roughly file order, so a file
// written after this check passes the length checks when it is read again.
std::optional<std::string> tooLongToKeep(const LinkFile &file)
{
    // Pointers into file, used only during this call.
    std::vector<std::tuple<std::string, const std::string *, std::size_t>> texts {
        { "a distância em km", &file.inputs.distanceText, boxMaxLength },
        { "a frequência em GHz", &file.inputs.frequencyText, boxMaxLength },
    };
    for (const auto &[station, name] : { std::pair { &file.inputs.stationA, "stationA" },
             std::pair { &file.inputs.stationB, "stationB" } }) {
        for (const TextField &field : stationTexts)
            texts.emplace_back(std::string(field.description) + " " + stationName(name),
                &(station->*field.member), boxMaxLength);
    }
    for (const auto &[letter, site] :
        { std::pair { 'A', &file.ground.siteA }, std::pair { 'B', &file.ground.siteB } }) {
        for (const SiteField &field : siteFields)
            texts.emplace_back(std::string(field.description) + " de " + letter,
                &(site->*field.member), siteBoxMaxLength);
    }
    texts.emplace_back("a tabela do terreno", &file.ground.table, tableMaxLength);
    const ReliabilityInputs &reliability = file.reliability;
    texts.emplace_back("o receptor de A", &reliability.receiverA, receiverNameMaxLength);
    texts.emplace_back("o receptor de B", &reliability.receiverB, receiverNameMaxLength);
    for (const Receiver &receiver : reliability.customReceivers) {
        texts.emplace_back("o nome do receptor", &receiver.name, receiverNameMaxLength);
        for (const ReceiverRate &rate : receiver.rates)
            texts.emplace_back("o nome da taxa", &rate.name, rateNameMaxLength);
    }
    texts.emplace_back("a zona de chuva", &reliability.rainZone, siteBoxMaxLength);
    texts.emplace_back("a taxa de chuva", &reliability.rainRateText, siteBoxMaxLength);
    // The first text that is too long wins; its description is joined to tooLong's reason.
    for (const auto &[description, text, most] : texts) {
        if (const std::optional<std::string> why = tooLong(*text, most))
            return description + " está " + *why;
    }
    return std::nullopt;
}

// Copies the file with the other decimal separator. Only texts that read as numbers with the old
// one are converted, so from ',' to '.', "2,4" becomes "2.4" while "2,4x" stays as typed. The
// cable model, receiver names, zone, choices and the stored sensitivity doubles are not touched.
LinkFile withSeparator(const LinkFile &file, char separator)
{
    LinkFile converted = file;
    converted.separator = separator;
    // With the same separator, the copy keeps every text as it is.
    if (separator == file.separator)
        return converted;
    const auto convert = [&](std::string &text) {
        if (isNumberText(text, file.separator))
            std::replace(text.begin(), text.end(), file.separator, separator);
    };
    LinkBudgetInput &inputs = converted.inputs;
    convert(inputs.distanceText);
    convert(inputs.frequencyText);
    for (StationInput *station : { &inputs.stationA, &inputs.stationB }) {
        for (std::string *text :
            { &station->powerText, &station->antennaGainText, &station->ownAttenuationText,
                &station->cableLengthText, &station->connectorCountText })
            convert(*text);
    }
    for (SiteInputs *site : { &converted.ground.siteA, &converted.ground.siteB }) {
        // Coordinates are judged by readCoordinate for their axis, not as plain numbers. Only one
        // it accepts has its separator replaced.
        const auto coordinate = [&](std::string &text, Axis axis) {
            if (std::holds_alternative<double>(readCoordinate(text, axis, file.separator)))
                std::replace(text.begin(), text.end(), file.separator, separator);
        };
        coordinate(site->latitude, Axis::Latitude);
        coordinate(site->longitude, Axis::Longitude);
        convert(site->antennaHeight);
    }
    convert(converted.reliability.rainRateText);
    // The table is converted from the original file's table, field by field, with the old and the
    // new separator.
    converted.ground.table = tableWithSeparator(file.ground.table, file.separator, separator);
    return converted;
}

} // namespace Link
