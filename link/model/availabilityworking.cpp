#include "link/model/availabilityworking.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "link/model/analysistext.h"
#include "link/model/availabilitytext.h"

namespace Link {

namespace {

    using Relation = WorkingClaim::Relation;

    // The rain's figures are written with this many significant figures at least, and with more
    // when a later line needs them to give the program's figure; at most with `mostFigures`.
    constexpr int rainFigures = 6;
    constexpr int mostFigures = 14;
    // A margin is written with four decimals at least.
    constexpr int marginDecimals = 4;

    // A figure as a line writes it, and the value a later line works with: the same.
    struct Carried
    {
        std::string text;
        long double value = 0;
    };

    class Writer
    {
    public:
        explicit Writer(char separator)
            : m_separator(separator)
        { }

        char separator() const { return m_separator; }
        std::string n(long double value, int decimals) const
        {
            return workingNumber(value, decimals, m_separator);
        }
        Carried fixed(long double value, int decimals) const
        {
            return { n(value, decimals), workingRounded(value, decimals) };
        }
        // With `significant` significant figures.
        Carried carried(long double value, int significant) const
        {
            return fixed(value, decimalsFor(std::fabs(value), significant));
        }
        // A figure typed, every digit of it.
        std::string in(double value) const { return workingInput(value, m_separator); }
        // A text of the program's own, written with a decimal comma ("0,477", "A0,01"): the
        // separator given takes its place; a comma before a blank parts a list and stays. Names
        // (a receiver's, a rate's) are never passed through it.
        std::string own(std::string text) const
        {
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == ',' && text[i + 1] >= '0' && text[i + 1] <= '9')
                    text[i] = m_separator;
            }
            return text;
        }

    private:
        char m_separator;
    };

    std::string fraction(long double value)
    {
        if (value == 0.25L)
            return "1/4";
        if (value == 0.125L)
            return "1/8";
        if (value == 0.5L)
            return "1/2";
        return {};
    }

    // The rain along the path, each figure worked from the ones written before it.
    struct RainChain
    {
        std::vector<WorkingLine> lines;
        Carried a001, c1, c2, c3;

        // A_p at p % of the year, from the figures written.
        long double at(long double percent) const
        {
            return a001.value * c1.value
                * std::pow(percent, -(c2.value + c3.value * std::log10(percent)));
        }
    };

    // The denominator written with the fewest significant figures, from `figures`, that compare
    // with 0.4 as its value does.
    Carried denominatorText(const Writer &w, long double value, int figures)
    {
        Carried d = w.carried(value, figures);
        for (int more = figures + 1; more <= mostFigures + 4
             && (d.value < smallestPathFactorDenominator)
                 != (value < smallestPathFactorDenominator);
             ++more)
            d = w.carried(value, more);
        return d;
    }

    RainChain rainChain(const Writer &w, const LinkAvailability &a, int figures)
    {
        RainChain out;
        auto &lines = out.lines;
        const PathRain &rain = *a.rain;
        const double f = a.path.frequencyGhz;
        const double d = a.path.distanceKm;
        const double rate = a.weather.rainRateMmH;
        const Carried k = w.carried(rain.coefficients.k, figures + 1);
        const Carried alpha = w.carried(rain.coefficients.alpha, figures + 1);
        lines.push_back(noteLine(w.own("Coeficientes da chuva (ITU-R P.838-3, da regressão da "
                                       "recomendação), a ")
            + w.in(f) + " GHz, polarização " + polarizationText(a.weather.polarization)
            + ": k = " + k.text + ", α = " + alpha.text));
        const Carried gamma =
            w.carried(k.value * std::pow(static_cast<long double>(rate), alpha.value), figures);
        lines.push_back(workedLine(
            { "Atenuação específica da chuva", "γ = k × R^α", "R = " + w.in(rate) + " mm/h",
                { k.text + " × " + w.in(rate) + "^" + alpha.text }, gamma.text, "dB/km", "", "" }));

        const std::string denominator = w.own("0,477 × ") + w.in(d) + w.own("^0,633 × ")
            + w.in(rate) + w.own("^(0,073 × ") + alpha.text + ") × " + w.in(f)
            + w.own("^0,123 − 10,579 × (1 − exp(−0,024 × ") + w.in(d) + "))";
        const long double denominatorValue = pathFactorDenominator(d, rate, alpha.value, f);
        Carried r { w.n(largestPathFactor, 1), largestPathFactor };
        if (denominatorValue < smallestPathFactorDenominator) {
            const Carried below = denominatorText(w, denominatorValue, figures);
            const std::string edge = w.own("0,4");
            WorkingLine line = workedLine({ w.own("Denominador do fator de percurso (ITU-R P.530)"),
                w.own("0,477 × d^0,633 × R^(0,073 × α) × f^0,123 − 10,579 × (1 − exp(−0,024 × "
                      "d))"),
                "d = " + w.in(d) + " km e f = " + w.in(f) + " GHz", { denominator }, below.text, "",
                "; abaixo de " + edge + ", r fica no seu máximo, " + r.text, "" });
            line.claims.push_back({ below.text, Relation::Less, edge });
            lines.push_back(std::move(line));
        } else {
            r = w.carried(1 / denominatorValue, figures);
            lines.push_back(workedLine({ w.own("Fator de percurso (ITU-R P.530)"),
                w.own("r = 1 ÷ (0,477 × d^0,633 × R^(0,073 × α) × f^0,123 − 10,579 × (1 − "
                      "exp(−0,024 × d)))"),
                "d = " + w.in(d) + " km e f = " + w.in(f) + " GHz", { "1 ÷ (" + denominator + ")" },
                r.text, "", "", "" }));
        }
        out.a001 = w.carried(gamma.value * d * r.value, figures);
        lines.push_back(workedLine(
            { w.own("Atenuação da chuva excedida em 0,01 % do ano"), w.own("A0,01 = γ × d × r"), "",
                { gamma.text + " × " + w.in(d) + " × " + r.text }, out.a001.text, "dB", "", "" }));

        Carried c0 { w.own("0,12"), 0.12L };
        if (f < 10) {
            lines.push_back(noteLine("C0 = " + c0.text + ", abaixo de 10 GHz"));
        } else {
            const long double exact =
                0.12L + 0.4L * std::log10(std::pow(static_cast<long double>(f) / 10, 0.8L));
            c0 = w.carried(exact, figures);
            lines.push_back(workedLine({ "C0", w.own("0,12 + 0,4 × log10((f ÷ 10)^0,8)"), {},
                { w.own("0,12 + 0,4 × log10((") + w.in(f) + w.own(" ÷ 10)^0,8)") }, c0.text, "", "",
                "" }));
        }
        out.c1 = w.carried(std::pow(0.07L, c0.value) * std::pow(0.12L, 1 - c0.value), figures);
        lines.push_back(workedLine({ "C1", w.own("0,07^C0 × 0,12^(1 − C0)"), "",
            { w.own("0,07^") + c0.text + w.own(" × 0,12^(1 − ") + c0.text + ")" }, out.c1.text, "",
            "", "" }));
        out.c2 = w.carried(0.855L * c0.value + 0.546L * (1 - c0.value), figures);
        lines.push_back(workedLine({ "C2", w.own("0,855 × C0 + 0,546 × (1 − C0)"), "",
            { w.own("0,855 × ") + c0.text + w.own(" + 0,546 × (1 − ") + c0.text + ")" },
            out.c2.text, "", "", "" }));
        out.c3 = w.carried(0.139L * c0.value + 0.043L * (1 - c0.value), figures);
        lines.push_back(workedLine({ "C3", w.own("0,139 × C0 + 0,043 × (1 − C0)"), "",
            { w.own("0,139 × ") + c0.text + w.own(" + 0,043 × (1 − ") + c0.text + ")" },
            out.c3.text, "", "", "" }));
        lines.push_back(noteLine(w.own("A relação A_p = A0,01 × C1 × p^−(C2 + C3 × log10 p) vale "
                                       "de 0,001 % a 1 % do ano; fora disso diz-se só o limite")));
        return out;
    }

    WorkingLine rainLine(const Writer &w, const RainChain &rain, const std::string &label,
        const std::string &percentText, const std::string &resultText)
    {
        const std::string step = rain.a001.text + " × " + rain.c1.text + " × " + percentText + "^−("
            + rain.c2.text + " + " + rain.c3.text + " × log10(" + percentText + "))";
        return workedLine({ label, w.own("A_p = A0,01 × C1 × p^−(C2 + C3 × log10 p)"),
            "p = " + percentText + " %", { step }, resultText, "dB", "", "" });
    }

    // Vigants–Barnett from a margin as written, in % of the year.
    long double multipathWith(const LinkAvailability &a, long double margin)
    {
        return 6e-7L * terrainFactor(a.weather.terrain) * climateFactor(a.weather.climate)
            * a.path.frequencyGhz * std::pow(static_cast<long double>(a.path.distanceKm), 3)
            * std::pow(10.0L, -margin / 10) * 100;
    }

    // The figure of the year's table before its unit ("99,982" of "99.982 %"), in this separator;
    // none for a bound.
    std::optional<std::string> shownFigure(const std::string &shown, char separator)
    {
        if (shown.empty() || shown[0] < '0' || shown[0] > '9')
            return std::nullopt;
        std::string figure = shown.substr(0, shown.find(' '));
        std::replace(figure.begin(), figure.end(), '.', separator);
        return figure;
    }

    int decimalsOf(const std::string &figure, char separator)
    {
        const std::size_t at = figure.find(separator);
        return at == std::string::npos ? 0 : static_cast<int>(figure.size() - at - 1);
    }

    // Whether `value` writes as the figure, to its last decimal.
    bool withinText(long double value, const std::string &figure, char separator)
    {
        std::string point = figure;
        std::replace(point.begin(), point.end(), separator, '.');
        long double read = 0;
        std::from_chars(point.data(), point.data() + point.size(), read);
        return workingWithin(value, read, decimalsOf(figure, separator));
    }

    // The lines of one rate; false when the rain's figures, written with `figures`, cannot give
    // the program's to the last decimal written (a later try writes them with more; the last one
    // writes what they give).
    bool rateLines(const Writer &w, const LinkAvailability &a, const DirectionAvailability &d,
        const RateAvailability &r, char station, const std::optional<RainChain> &rain,
        bool withYear, bool last, std::vector<WorkingLine> &lines)
    {
        const char s = w.separator();
        const std::string at = " a " + r.rate;
        const double margin = r.marginDb;
        const std::string sensitivity = w.in(r.sensitivityDbm);
        const std::string sensitivityTerm =
            sensitivity.starts_with("−") ? "(" + sensitivity + ")" : sensitivity;
        const bool up = margin > 0;
        const bool multipathFull = r.multipath && *r.multipath >= 100;
        const bool rainBound = r.rain && rain && up && r.rain->bound != YearShare::Bound::Exact;
        const bool below = rainBound && r.rain->bound == YearShare::Bound::Below;
        const long double edge =
            rainBound ? rain->at(below ? rainRelationFrom : rainRelationTo) : 0;

        // The margin with the decimals, from four, at which it tells its side of 0 dB, of 100 %
        // of multipath and of the rain's edge as its exact value does.
        bool fits = true;
        int decimals = marginDecimals;
        Carried m;
        Carried edgeText;
        for (;; ++decimals) {
            m = w.fixed(workingRounded(d.levelDbm, decimals) - r.sensitivityDbm, decimals);
            bool good = (m.value > 0) == up;
            if (withYear && up && r.multipath)
                good = good && (multipathWith(a, m.value) >= 100) == multipathFull;
            if (withYear && rainBound) {
                int figures = rainFigures;
                edgeText = w.carried(edge, figures);
                while (figures < mostFigures + 4 && edgeText.value == m.value)
                    edgeText = w.carried(edge, ++figures);
                good = good && (below ? m.value > edgeText.value : m.value < edgeText.value);
            }
            if (good || decimals >= workingMostDecimals) {
                fits = good;
                break;
            }
        }
        lines.push_back(
            workedLine({ "Margem" + at, "nível em " + std::string(1, station) + " − sensibilidade",
                "", { w.n(d.levelDbm, decimals) + " − " + sensitivityTerm }, m.text, "dB", "",
                "na análise: " + marginText(margin, w.separator()) + " dB" }));
        if (!withYear)
            return fits;
        if (!up) {
            WorkingLine line = noteLine("Com margem de " + m.text
                + " dB, de 0 dB ou menos, o enlace fica fora do ar o ano todo" + at
                + ": 100 % de indisponibilidade");
            line.claims.push_back({ m.text, Relation::LessOrEqual, "0" });
            lines.push_back(std::move(line));
            return fits;
        }

        const long double aFactor = terrainFactor(a.weather.terrain);
        const long double bFactor = climateFactor(a.weather.climate);
        Worked multipathLine { "Multipercurso" + at + " (Vigants–Barnett)",
            "P = 6 × 10^(−7) × a × b × f × d^3 × 10^(−M ÷ 10), em % do ano",
            "a = " + w.in(static_cast<double>(aFactor)) + ", b = " + fraction(bFactor)
                + " e M = " + m.text + " dB",
            { "6 × 10^(−7) × " + w.in(static_cast<double>(aFactor)) + " × "
                + w.in(static_cast<double>(bFactor)) + " × " + w.in(a.path.frequencyGhz) + " × "
                + w.in(a.path.distanceKm) + "^3 × 10^(−" + m.text + " ÷ 10) × 100" },
            {}, "%", "", "" };
        const long double multipathHand = multipathWith(a, m.value);

        // The rain's share: p with the fewest significant figures, from 5, that give the margin
        // back to its two decimals.
        const bool rainExact = r.rain && rain && !rainBound;
        const std::string marginShown = w.n(margin, 2);
        int pFigures = 5;
        if (rainExact) {
            while (pFigures < mostFigures
                && !withinText(
                    rain->at(w.carried(r.rain->percent, pFigures).value), marginShown, s))
                ++pFigures;
        }
        const bool pGives = !rainExact
            || withinText(rain->at(w.carried(r.rain->percent, pFigures).value), marginShown, s);
        fits = fits && pGives;

        // The year up and down, from multipath and p written with the fewest figures that give
        // the year's figure back.
        const std::string shown = availabilityText(r.availability, s);
        const std::optional<std::string> upFigure = shownFigure(shown, s);
        const bool yearWorked = r.multipath && !multipathFull && rainExact && r.availability
            && upFigure && r.availability->bound == YearShare::Bound::Exact && r.outage
            && r.outage->percent < 100;
        Carried multipath = w.carried(multipathHand, 4);
        Carried p = w.carried(rainExact ? r.rain->percent : 0, pFigures);
        if (yearWorked) {
            bool gives = false;
            for (int figures = 4; figures <= mostFigures && !gives; ++figures) {
                for (int more = pFigures; more <= mostFigures && !gives; ++more) {
                    multipath = w.carried(multipathHand, figures);
                    p = w.carried(r.rain->percent, more);
                    gives = withinText(100 - (multipath.value + p.value), *upFigure, s);
                }
            }
            fits = fits && gives;
        }

        if (r.multipath) {
            multipathLine.result = multipath.text;
            WorkingLine line = workedLine(multipathLine);
            if (multipathFull) {
                line.text += ", 100 % ou mais: fica em 100 % do ano";
                line.claims.push_back({ multipath.text, Relation::GreaterOrEqual, "100" });
            }
            lines.push_back(std::move(line));
        }
        if (rainBound) {
            const std::string percent = below ? w.own("0,001") : "1";
            lines.push_back(rainLine(
                w, *rain, "Chuva até " + percent + " % do ano" + at, percent, edgeText.text));
            WorkingLine note =
                noteLine("A margem, " + m.text + " dB, " + (below ? "passa de " : "não chega a ")
                    + edgeText.text + " dB: a chuva tira o enlace do ar "
                    + (below ? "menos de " : "mais de ") + percent + " % do ano");
            note.claims.push_back(
                { m.text, below ? Relation::Greater : Relation::Less, edgeText.text });
            lines.push_back(std::move(note));
        } else if (rainExact) {
            const std::string label = "Chuva" + at + ": p em que A_p é a margem";
            if (pGives || !last) {
                lines.push_back(rainLine(w, *rain, label, p.text, marginShown));
            } else {
                lines.push_back(rainLine(w, *rain, label, p.text, w.n(rain->at(p.value), 2)));
                lines.push_back(noteLine("Com os números como estão escritos a conta dá isso; a "
                                         "margem, com duas casas, é "
                    + marginShown + " dB."));
            }
        }

        if (yearWorked) {
            const std::string sum = "(" + multipath.text + " + " + p.text + ")";
            const long double upHand = 100 - (multipath.value + p.value);
            const bool gives = withinText(upHand, *upFigure, s);
            lines.push_back(workedLine({ "No ar no ano" + at, "100 − (multipercurso + chuva)", "",
                { "100 − " + sum }, gives ? *upFigure : w.n(upHand, decimalsOf(*upFigure, s)), "%",
                "", "na análise: " + shown }));
            const Carried minutes =
                w.carried((multipath.value + p.value) / 100 * minutesPerYear, 3);
            lines.push_back(workedLine({ "Fora do ar por ano" + at,
                "(multipercurso + chuva) ÷ 100 × 525600 min", "", { sum + " ÷ 100 × 525600" },
                minutes.text, "min", "", "na análise: " + outageTimeText(r.outageMinutes, s) }));
        } else if (r.availability) {
            lines.push_back(noteLine("No ar no ano" + at + ": "
                + (rainBound ? "um limite, pois a chuva fica fora da faixa da relação"
                             : "da análise")
                + " (na análise: " + shown + ", fora do ar " + outageTimeText(r.outageMinutes, s)
                + ")"));
        }
        return fits;
    }

    // Every line of the year with the rain's figures written with `figures`; false when some
    // figure would need more.
    bool yearWith(const Writer &w, const LinkAvailability &availability,
        const std::string &rainZone, bool withYear, int figures, bool last,
        std::vector<WorkingSection> &sections)
    {
        sections.clear();
        WorkingSection year { "Disponibilidade: o ano", {} };
        year.lines.push_back(noteLine(w.own(modelsLine())));
        if (withYear)
            year.lines.push_back(
                noteLine(weatherLine(availability.weather, rainZone, w.separator())));
        else
            year.lines.push_back(noteLine("A taxa de chuva não pôde ser lida: só as margens são "
                                          "calculadas"));
        std::optional<RainChain> rain;
        if (withYear && availability.rain) {
            rain = rainChain(w, availability, figures);
            year.lines.insert(year.lines.end(), rain->lines.begin(), rain->lines.end());
        }
        sections.push_back(std::move(year));
        bool fits = true;
        for (const auto &[d, station] :
            { std::pair { &availability.atB, 'B' }, std::pair { &availability.atA, 'A' } }) {
            WorkingSection s { "Disponibilidade: "
                    + availabilityTable(*d, station, withYear, w.separator()).heading,
                {} };
            for (const RateAvailability &r : d->rates)
                fits = rateLines(w, availability, *d, r, station, rain, withYear, last, s.lines)
                    && fits;
            s.lines.push_back(
                noteLine("Mais rápida sem folga: " + rateText(*d, d->fastestWithoutMargin)
                    + "; com 10 dB de folga: " + rateText(*d, d->fastestWithFadeMargin)
                    + (withYear ? "; no ar " + w.own("99,99")
                                + " % do ano: " + rateText(*d, d->fastestFourNines)
                                : "")));
            sections.push_back(std::move(s));
        }
        return fits;
    }

} // namespace

std::vector<WorkingSection> availabilityWorking(const LinkAvailability &availability,
    const std::string &rainZone, bool withYear, char separator)
{
    const Writer w(separator);
    std::vector<WorkingSection> sections;
    for (int figures = rainFigures; figures < mostFigures; ++figures) {
        if (yearWith(w, availability, rainZone, withYear, figures, false, sections))
            return sections;
    }
    yearWith(w, availability, rainZone, withYear, mostFigures, true, sections);
    return sections;
}

} // namespace Link
