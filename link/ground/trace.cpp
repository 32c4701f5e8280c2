#include "link/ground/trace.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "link/ground/profiletable.h"
#include "numtext/numtext.h"

namespace Link {

namespace {

    struct Refused
    {
        std::string message;
    };

    [[noreturn]] void refuse(const std::string &box, const std::string &why)
    {
        throw Refused { box + ": " + why };
    }

    double coordinate(const std::string &text, Axis axis, char separator, const std::string &box)
    {
        const std::variant<double, CoordinateError> read = readCoordinate(text, axis, separator);
        if (const auto *error = std::get_if<CoordinateError>(&read))
            refuse(box, error->reason);
        return std::get<double>(read);
    }

    // A number of metres or of GHz, finite, at least 0 (above 0 when `positive`), at most `most`.
    double quantity(const std::string &text, char separator, const std::string &box,
        const std::string &expected, bool positive, double most)
    {
        double value = 0;
        try {
            value = NumText::strToFloat(text, separator);
        } catch (const NumText::Error &) {
            refuse(box, "espera " + expected);
        }
        if (!std::isfinite(value) || value < 0 || (positive && value <= 0) || value > most)
            refuse(box, "espera " + expected);
        return value;
    }

    std::string fixed(double value, int decimals, char separator)
    {
        std::string text = NumText::str(value, 1, decimals);
        for (char &c : text) {
            if (c == '.')
                c = separator;
        }
        return text;
    }

    // The highest mast or tower a link stands on, and the highest frequency the zone is drawn
    // for: beyond them a typed figure is a slip, not a site.
    constexpr double highestAntennaM = 10000;
    constexpr double highestFrequencyGhz = 1000;

    TracedProfile profileOf(const TraceRequest &request, const TypedGround &typed,
        std::vector<ProfileSample> samples, std::string source)
    {
        ProfileInput input;
        input.samples = std::move(samples);
        input.antennaAM = typed.antennaAM;
        input.antennaBM = typed.antennaBM;
        input.frequencyGhz = typed.frequencyGhz;
        input.k = refractionFactor(request.inputs.refraction);
        return { request, typed.frequencyGhz, typed.geometry, std::move(source),
            analyseProfile(input) };
    }

    // A profile needs a point of the ground between the antennas: sites closer than the model's
    // cell, or than the table's step with no row between them, have none.
    TraceOutcome analysed(
        TracedProfile profile, std::string status, const TypedGround &typed, char separator)
    {
        if (profile.result.points.empty()) {
            return { std::nullopt,
                "Os locais estão perto demais para um perfil: a "
                    + fixed(typed.geometry.distanceKm * 1000, 2, separator)
                    + " m um do outro, não há ponto do terreno entre as antenas.",
                false };
        }
        return { std::move(profile), std::move(status), false };
    }

    TraceOutcome fromTable(
        const TraceRequest &request, const TypedGround &typed, std::string status)
    {
        return analysed(profileOf(request, typed,
                            groundFromTable(typed.table, typed.geometry.distanceKm), "tabela"),
            std::move(status), typed, request.separator);
    }

} // namespace

std::variant<TypedSites, TypedError> readSites(const GroundInputs &in, char separator)
{
    try {
        TypedSites t;
        t.a = { coordinate(in.siteA.latitude, Axis::Latitude, separator, "Latitude de A"),
            coordinate(in.siteA.longitude, Axis::Longitude, separator, "Longitude de A") };
        t.b = { coordinate(in.siteB.latitude, Axis::Latitude, separator, "Latitude de B"),
            coordinate(in.siteB.longitude, Axis::Longitude, separator, "Longitude de B") };
        t.geometry = geometryOf(t.a, t.b);
        return t;
    } catch (const Refused &refused) {
        return TypedError { refused.message };
    }
}

// The table's distances are checked against the sites' distance, so the sites come first.
std::variant<TypedGround, TypedError> readTypedGround(const TraceRequest &request)
{
    const GroundInputs &in = request.inputs;
    const char separator = request.separator;
    std::variant<TypedSites, TypedError> sites = readSites(in, separator);
    if (auto *error = std::get_if<TypedError>(&sites))
        return std::move(*error);
    try {
        TypedGround t;
        t.a = std::get<TypedSites>(sites).a;
        t.b = std::get<TypedSites>(sites).b;
        t.geometry = std::get<TypedSites>(sites).geometry;
        const std::string metres =
            std::string("um número de metros de 0 a 10000, como 10 ou 12") + separator + "5";
        t.antennaAM = quantity(in.siteA.antennaHeight, separator, "Altura da antena de A", metres,
            false, highestAntennaM);
        t.antennaBM = quantity(in.siteB.antennaHeight, separator, "Altura da antena de B", metres,
            false, highestAntennaM);
        t.frequencyGhz = quantity(request.frequencyText, separator, "Frequência em GHz",
            std::string("a frequência dos rádios, como 2") + separator
                + "4, para traçar a 1ª zona de Fresnel",
            true, highestFrequencyGhz);
        if (!(t.geometry.distanceKm > 0))
            refuse("Locais", "os dois locais coincidem");
        if (!in.table.empty()) {
            std::variant<std::vector<ProfileSample>, TableError> table =
                readProfileTable(in.table, separator, t.geometry.distanceKm);
            if (const auto *error = std::get_if<TableError>(&table))
                refuse("Tabela do terreno", error->reason);
            t.table = std::get<std::vector<ProfileSample>>(std::move(table));
        }
        if (t.table.empty() && !(in.useModel && !request.folder.empty())) {
            throw Refused { "Para traçar o perfil, escolha a pasta de um modelo de elevação ou "
                            "digite a tabela do terreno." };
        }
        return t;
    } catch (const Refused &refused) {
        return TypedError { refused.message };
    }
}

TraceOutcome traceProfile(const TraceRequest &request, const TypedGround &typed,
    const std::function<GroundModel &()> &openModel, const std::atomic<bool> *abandoned)
{
    const bool fromModel = request.inputs.useModel && !request.folder.empty();
    if (!fromModel) {
        if (typed.table.empty()) {
            return { std::nullopt,
                "Para traçar o perfil, escolha a pasta de um modelo de elevação ou digite a "
                "tabela do terreno.",
                false };
        }
        return fromTable(request, typed, {});
    }

    const auto isAbandoned = [abandoned] { return abandoned && abandoned->load(); };
    try {
        GroundModel &model = openModel();
        const std::variant<double, GroundFailure> cell = model.cellSizeM(typed.a, abandoned);
        if (isAbandoned())
            return { std::nullopt, {}, true };
        if (const auto *failure = std::get_if<GroundFailure>(&cell))
            return { std::nullopt, failure->message, false };
        const std::vector<PathPoint> points = pointsAlong(typed.a, typed.b, std::get<double>(cell));
        const std::variant<std::vector<double>, GroundFailure> heights =
            model.heights(points, abandoned);
        if (const auto *gap = std::get_if<GroundFailure>(&heights)) {
            if (isAbandoned())
                return { std::nullopt, {}, true };
            std::string status = gap->message;
            if (gap->point && *gap->point < points.size())
                status += " (o ponto a "
                    + fixed(points[*gap->point].distanceKm, 2, request.separator) + " km de A)";
            return { std::nullopt, std::move(status), false };
        }
        const std::vector<double> &h = std::get<std::vector<double>>(heights);
        if (h.size() != points.size())
            return { std::nullopt, "O modelo de elevação não deu a altura de todos os pontos.",
                false };
        std::vector<ProfileSample> samples;
        samples.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            samples.push_back({ points[i].distanceKm, h[i], 0 });
        const bool withTable = !typed.table.empty();
        if (withTable)
            samples = groundWithTable(samples, typed.table);
        return analysed(profileOf(request, typed, std::move(samples),
                            withTable ? "modelo de elevação e tabela" : "modelo de elevação"),
            {}, typed, request.separator);
    } catch (const std::runtime_error &error) {
        // No model reader on this machine: the typed table still gives a profile.
        if (typed.table.empty())
            return { std::nullopt, error.what(), false };
        return fromTable(request, typed, error.what());
    }
}

bool belongsTo(const TracedProfile &profile, const Computation &computation)
{
    return profile.request.frequencyText == computation.inputs.frequencyText
        && profile.request.distanceText == computation.inputs.distanceText
        && profile.request.separator == computation.separator;
}

} // namespace Link
