#include "link/ground/profileworking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "numtext/numtext.h"

namespace Link {

namespace {

    constexpr int maxDecimals = 12;

    long double rounded(long double value, int decimals)
    {
        return NumText::strToFloat(NumText::str(static_cast<double>(value), 1, decimals), '.');
    }

    bool within(long double value, long double target, int decimals)
    {
        return std::fabs(value - target) <= 0.5L * std::pow(10.0L, -decimals) * (1 - 1e-9L);
    }

    // A height or distance worked out from typed figures, with the fewest decimals (up to 6)
    // that keep it to a billionth: "135", "12,5".
    std::string plain(double value, char separator)
    {
        int n = 0;
        while (
            n < 6 && std::fabs(rounded(value, n) - value) > 1e-9L * std::max(1.0, std::fabs(value)))
            ++n;
        return workingNumber(value, n, separator);
    }

    // k as the student writes it in a formula.
    std::string factorExpression(Refraction refraction)
    {
        switch (refraction) {
        case Refraction::Standard:
            return "4 ÷ 3";
        case Refraction::Bad:
            return "2 ÷ 3";
        case Refraction::None:
            break;
        }
        return "1";
    }

    std::string sumOf(const std::vector<std::string> &parts, std::string_view first)
    {
        std::string text(first);
        for (const std::string &part : parts)
            text += " − " + (part.starts_with("−") ? "(" + part + ")" : part);
        return text;
    }

} // namespace

WorkingSection profileWorking(const TracedProfile &traced, char s)
{
    WorkingSection section { "Perfil: pior ponto", {} };
    auto &lines = section.lines;
    const ProfileResult &p = traced.result;
    if (p.points.size() < 3 || p.worst == 0 || p.worst + 1 >= p.points.size()
        || !(traced.frequencyGhz > 0)) {
        lines.push_back(noteLine("O perfil não tem pontos entre as antenas: não há pior ponto."));
        return section;
    }
    const ProfilePoint &w = p.points[p.worst];
    const ProfilePoint &a = p.points.front();
    const ProfilePoint &b = p.points.back();
    const double k = refractionFactor(traced.request.inputs.refraction);
    const std::string kText = factorExpression(traced.request.inputs.refraction);
    const long double d1 = (static_cast<long double>(w.distanceKm) - a.distanceKm) * 1000;
    const long double path = (static_cast<long double>(b.distanceKm) - a.distanceKm) * 1000;
    const long double lambdaExact =
        299'792'458.0L / (static_cast<long double>(traced.frequencyGhz) * 1e9L);
    const int lambdaDecimals =
        std::max(0, 6 - static_cast<int>(std::floor(std::log10(lambdaExact))));
    const long double lambda = rounded(lambdaExact, lambdaDecimals);
    const std::string lambdaText = workingNumber(lambdaExact, lambdaDecimals, s);
    const std::string topA = plain(a.lineOfSightM, s);
    const std::string topB = plain(b.lineOfSightM, s);
    const long double topAValue = rounded(a.lineOfSightM, 6);
    const long double topBValue = rounded(b.lineOfSightM, 6);

    // d1 and D with the decimals that give the bulge, the radius and the line of sight there.
    int n = 0;
    for (; n < maxDecimals; ++n) {
        const long double x = rounded(d1, n);
        const long double d = rounded(path, n);
        const long double y = d - x;
        if (within(x * y / (2 * static_cast<long double>(k) * profileEarthRadiusM),
                rounded(w.bulgeM, 2), 2)
            && within(std::sqrt(lambda * x * y / d), rounded(w.fresnelRadiusM, 2), 2)
            && within(topAValue + (topBValue - topAValue) * x / d, rounded(w.lineOfSightM, 2), 2))
            break;
    }
    const std::string x = workingNumber(rounded(d1, n), n, s);
    const std::string d = workingNumber(rounded(path, n), n, s);
    const std::string y = workingNumber(rounded(path, n) - rounded(d1, n), n, s);

    lines.push_back(noteLine("Pior ponto: o de menor folga em relação ao raio da 1ª zona, a "
        + workingNumber(w.distanceKm, 2, s) + " km de A, num caminho de " + d + " m: d1 = " + x
        + " m, d2 = " + y + " m (no perfil: " + worstPointText(p) + ")"));
    lines.push_back(workedLine({ "Curvatura da Terra", "d1 × d2 ÷ (2 × k × R)",
        "k = " + std::string(refractionText(traced.request.inputs.refraction)) + " e R = 6371000 m",
        { x + " × " + y + " ÷ (2 × " + kText + " × 6371000)" }, workingNumber(w.bulgeM, 2, s), "m",
        {}, {} }));
    lines.push_back(workedLine({ "Linha de visada", "topo de A + (topo de B − topo de A) × d1 ÷ d",
        "os topos (chão + antena) a " + topA + " m e " + topB + " m",
        { topA + " + (" + topB + " − " + topA + ") × " + x + " ÷ " + d },
        workingNumber(w.lineOfSightM, 2, s), "m", {}, {} }));
    lines.push_back(workedLine(
        { "Comprimento de onda", "λ = c ÷ f", "f = " + plain(traced.frequencyGhz, s) + " GHz",
            { "299792458 ÷ (" + plain(traced.frequencyGhz, s) + " × 10^9)" }, lambdaText, "m", {},
            {} }));
    lines.push_back(workedLine({ "Raio da 1ª zona de Fresnel", "√(λ × d1 × d2 ÷ d)", {},
        { "√(" + lambdaText + " × " + x + " × " + y + " ÷ " + d + ")" },
        workingNumber(w.fresnelRadiusM, 2, s), "m", {}, {} }));

    // The clearance by hand from the figures as written above.
    const std::string los = workingNumber(w.lineOfSightM, 2, s);
    const std::vector<std::string> below { plain(w.groundM, s), workingNumber(w.bulgeM, 2, s),
        plain(w.clutterM, s) };
    const long double hand = rounded(w.lineOfSightM, 2) - rounded(w.groundM, 6)
        - rounded(w.bulgeM, 2) - rounded(w.clutterM, 6);
    const std::string clearance = workingNumber(w.clearanceM, 2, s);
    lines.push_back(workedLine({ "Folga", "linha de visada − chão − curvatura − o que está lá", {},
        { sumOf(below, los) }, workingNumber(hand, 2, s), "m", {},
        "no perfil: folga de " + NumText::str(w.clearanceM, 1, 2) + " m" }));
    if (workingNumber(hand, 2, s) != clearance)
        lines.push_back(noteLine("Os valores parciais estão arredondados; a conta exata dá "
            + workingNumber(w.clearanceM, 4, s) + " m, que o perfil mostra como "
            + NumText::str(w.clearanceM, 1, 2) + " m."));

    const long double percent = std::round(p.worstClearanceShare * 100);
    int m = 2;
    while (m < maxDecimals
        && !within(rounded(w.clearanceM, m) / rounded(w.fresnelRadiusM, m) * 100, percent, 0))
        ++m;
    lines.push_back(workedLine({ "Parte da 1ª zona livre", "folga ÷ raio × 100", {},
        { workingNumber(w.clearanceM, m, s) + " ÷ " + workingNumber(w.fresnelRadiusM, m, s)
            + " × 100" },
        workingNumber(percent, 0, s), "%",
        "; livre a partir de 60 %, sem visada abaixo de 0 %: " + verdictText(p.verdict), {} }));
    return section;
}

} // namespace Link
