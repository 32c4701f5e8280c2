#include "link/model/working.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "link/model/analysistext.h"
#include "link/model/availabilitytext.h"
#include "numtext/numtext.h"

namespace Link {

namespace {

    constexpr std::string_view minus = "−";
    constexpr int maxDecimals = workingMostDecimals;
    // The most digits a worked figure is written with: a double holds about 16.
    constexpr std::size_t mostDigits = 16;
    constexpr long double milliwattToDbm = 4.3429L;
    constexpr long double freeSpaceConstant = 92.44L;
    constexpr long double connectorLoss = 0.25L;
    constexpr long double sparkGapLoss = 1.25L;
    constexpr long double pigtailLoss = 1;
    constexpr const char *offScaleWords =
        "fora de escala, grande demais para um número do programa";

    // The figure with a point and a "-": a stored figure (a double) as the report writes it,
    // any other rounded once from its own value. Empty for one that is not finite.
    std::string pointText(long double value, int decimals)
    {
        decimals = std::clamp(decimals, 0, 60);
        if (!std::isfinite(value))
            return {};
        if (value == 0)
            value = 0; // no "-0"
        if (static_cast<long double>(static_cast<double>(value)) == value)
            return NumText::str(static_cast<double>(value), 1, decimals);
        std::string text(64, '\0');
        for (;;) {
            const auto written = std::to_chars(
                text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
            if (written.ec == std::errc()) {
                text.resize(static_cast<std::size_t>(written.ptr - text.data()));
                return text;
            }
            text.resize(text.size() * 4);
        }
    }

    // The fewest decimals from `from` at which the parts, written with them, give `target`.
    template <typename ValueOf>
    int fitted(int from, long double target, int decimals, ValueOf valueOf)
    {
        for (int n = from; n < maxDecimals; ++n) {
            if (workingWithin(valueOf(n), target, decimals))
                return n;
        }
        return maxDecimals;
    }

    std::string num(long double value, int decimals, char separator)
    {
        return workingNumber(value, decimals, separator);
    }

    // Whether a worked figure has more digits than a double holds: its last decimals would be
    // noise.
    bool tooLong(std::string_view figure)
    {
        std::size_t digits = 0;
        for (const char ch : figure)
            digits += ch >= '0' && ch <= '9' ? 1 : 0;
        return digits > mostDigits;
    }

    // The value with the fewest decimals, from `from`, that round to the same figure at
    // `decimals` as the value itself, with no doubt: "−54,0976" for −54.10.
    std::string exactText(long double value, int decimals, int from, char separator)
    {
        const long double target = workingRounded(value, decimals);
        const long double half = 0.5L * std::pow(10.0L, -decimals);
        int n = std::max(from, decimals + 1);
        while (
            n < maxDecimals && !(std::fabs(workingRounded(value, n) - target) < half * (1 - 1e-9L)))
            ++n;
        return num(value, n, separator);
    }

    std::string wholeText(std::int64_t value)
    {
        const std::string digits = std::to_string(value);
        return value < 0 ? std::string(minus) + digits.substr(1) : digits;
    }

    WorkingClaim claim(std::string left, WorkingClaim::Relation relation, std::string right)
    {
        return { std::move(left), relation, std::move(right) };
    }

    // A term of a sum as written: its text (its own sign included) and the value of that text.
    struct Term
    {
        bool subtracted = false;
        std::string text;
        long double value = 0;
    };

    Term writtenTerm(long double value, int decimals, char separator, bool subtracted = false)
    {
        return { subtracted, num(value, decimals, separator), workingRounded(value, decimals) };
    }

    Term typedTerm(double value, char separator, bool subtracted = false)
    {
        return { subtracted, workingInput(value, separator), value };
    }

    std::string sumText(const std::vector<Term> &terms)
    {
        std::string text;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const Term &t = terms[i];
            const bool negative = t.text.starts_with(minus);
            if (i > 0)
                text += t.subtracted ? " − " : " + ";
            else if (t.subtracted)
                text += minus;
            text += negative && (i > 0 || t.subtracted) ? "(" + t.text + ")" : t.text;
        }
        return text;
    }

    long double sumOf(const std::vector<Term> &terms)
    {
        long double sum = 0;
        for (const Term &t : terms)
            sum += t.subtracted ? -t.value : t.value;
        return sum;
    }

    struct Lines
    {
        char separator;
        std::vector<WorkingLine> lines;

        void note(std::string text, std::vector<WorkingClaim> claims = {})
        {
            WorkingLine line = noteLine(std::move(text));
            line.claims = std::move(claims);
            lines.push_back(std::move(line));
        }

        // A figure too long to check by hand is said, not worked: its steps stay, with no
        // result.
        void worked(const Worked &w, std::vector<WorkingClaim> claims = {})
        {
            if (!tooLong(w.result)) {
                WorkingLine line = workedLine(w);
                line.claims = std::move(claims);
                lines.push_back(std::move(line));
                return;
            }
            std::string text = w.label + ": ";
            if (!w.formula.empty())
                text += w.formula + (w.given.empty() ? "" : ", com " + w.given) + ": ";
            for (const std::string &step : w.steps)
                text += step + ": ";
            text += "o resultado tem mais algarismos do que o programa guarda de um número (cerca "
                    "de 16), e não se confere à mão";
            if (!w.shown.empty())
                text += " (" + w.shown + ")";
            note(text);
        }

        // A sum by hand of figures as written; when the program's own figure, from the figures
        // before rounding, reads otherwise, a note says so.
        void sum(Worked w, const std::vector<Term> &terms, int decimals, long double exact,
            std::string_view who, std::string_view cell)
        {
            w.steps = { sumText(terms) };
            w.result = num(sumOf(terms), decimals, separator);
            worked(w);
            if (!tooLong(w.result) && w.result != num(exact, decimals, separator))
                note("Os valores parciais estão arredondados; a soma exata dá "
                    + exactText(exact, decimals, 4, separator) + " " + w.unit + ", que "
                    + std::string(who) + " mostra como " + std::string(cell) + ".");
        }

        // A line whose result is the program's figure, worked by hand (workedFigure).
        void figure(const Worked &w, long double hand, long double program, int decimals,
            std::string_view who, std::string_view cell)
        {
            for (WorkingLine &line : workedFigure(w, hand, program, decimals, separator, who, cell))
                lines.push_back(std::move(line));
        }
    };

    std::string analysisQuote(const OptionalFigure &value, const char *unit, char separator)
    {
        return "na análise: " + figureText(value, unit, separator);
    }

    std::string reportQuote(std::string_view cell)
    {
        return "no relatório: " + std::string(cell);
    }

    // A text of the user's or the program's, read; nothing when it does not read.
    std::optional<double> readText(std::string_view text, char separator)
    {
        try {
            return NumText::strToFloat(text, separator);
        } catch (const NumText::Error &) {
            return std::nullopt;
        }
    }

    std::string rateName(std::size_t i)
    {
        return std::string(sensitivityChoices[i].rateCaption);
    }

    void constantLines(Lines &out)
    {
        const char s = out.separator;
        out.note(std::string("Cada linha dá a fórmula, os números postos nela e o resultado; entre "
                             "parênteses, o valor como o relatório o escreve (com ponto) ou como a "
                             "análise o escreve (com ")
            + (s == ',' ? "vírgula" : "ponto") + "), nas unidades deles.");
        out.note("Unidades: dBm para potências e níveis; dBi para o ganho das antenas; dB para "
                 "perdas, atenuações e margens; km para a distância do enlace, m para cabos e "
                 "alturas; GHz para a frequência.");
        out.worked({ "Constante " + num(milliwattToDbm, 4, s) + " (de mW para dBm)", {}, {},
            { "10 ÷ ln(10)" }, num(milliwattToDbm, 4, s), {},
            "; assim " + num(milliwattToDbm, 4, s) + " × ln(P) é 10 × log10(P), com P em mW", {} });
        out.worked({ "Constante " + num(freeSpaceConstant, 2, s) + " (espaço livre)",
            "20 × log10(4π × 10^3 × 10^9 ÷ c)", "10^3 do km, 10^9 do GHz e c ≈ 3 × 10^8 m/s",
            { "20 × log10(4 × π × 10^3 × 10^9 ÷ (3 × 10^8))" }, num(freeSpaceConstant, 2, s), "dB",
            {}, {} });
        out.worked({ "Com c exata, 299792458 m/s", {}, {},
            { "20 × log10(4 × π × 10^3 × 10^9 ÷ 299792458)" }, num(92.45L, 2, s), "dB",
            "; o programa usa " + num(freeSpaceConstant, 2, s), {} });
        out.note("c = 299792458 m/s, a velocidade da luz no vácuo: dá o comprimento de onda "
                 "λ = c ÷ f da zona de Fresnel.");
        out.note("k = 4/3: fator do raio efetivo da Terra na refração padrão da atmosfera.");
        out.note("R = 6371 km (6371000 m): raio médio da Terra.");
        out.note("Perdas fixas do programa: centelhador " + num(sparkGapLoss, 2, s)
            + " dB; pigtail 1 dB; " + num(connectorLoss, 2, s) + " dB por conector.");
        std::string sensitivities = "Sensibilidades do receptor:";
        for (std::size_t i = 0; i < sensitivityChoices.size(); ++i)
            sensitivities += (i > 0 ? "; " : " ") + rateName(i) + " " + std::string(minus)
                + std::to_string(sensitivityChoices[i].sensitivity) + " dBm";
        out.note(sensitivities + ".");
    }

    void powerLine(Lines &out, const std::string &who, const StationInput &in,
        const StationResult &st, char readSeparator)
    {
        const char s = out.separator;
        const std::string label = "Potência de " + who;
        const std::string quote = reportQuote(st.cells.power);
        if (in.powerInDbm) {
            out.note(label + ": " + workingInput(st.powerDbm, s) + " dBm, digitada em dBm"
                + (in.powerInMilliwatts ? " (mW e dBm marcados: vale dBm)" : "") + " (" + quote
                + ")");
            return;
        }
        if (!in.powerInMilliwatts) {
            out.note(label
                + ": nenhuma unidade marcada (mW ou dBm), e o programa conta a potência "
                  "como 0 dBm, seja qual for o número digitado ("
                + quote + ")");
            return;
        }
        const std::optional<double> milliwatts = readText(in.powerText, readSeparator);
        if (!milliwatts) {
            out.note(label + ": o texto digitado não se lê como número; o programa registrou "
                + num(st.powerDbm, 2, s) + " dBm (" + quote + ")");
            return;
        }
        out.figure(
            { label, num(milliwattToDbm, 4, s) + " × ln(P)",
                "P = " + workingInput(*milliwatts, s) + " mW",
                { num(milliwattToDbm, 4, s) + " × ln(" + workingInput(*milliwatts, s) + ")" }, {},
                "dBm", {}, quote },
            milliwattToDbm * std::log(static_cast<long double>(*milliwatts)), st.powerDbm, 2,
            "o relatório", st.cells.power);
    }

    void cableLines(Lines &out, const std::string &who, const StationInput &in,
        const StationResult &st, double frequencyGhz, char readSeparator)
    {
        const char s = out.separator;
        const std::string length = workingInput(st.cableLengthM, s);
        out.note(
            "Cabo de " + who + ": " + length + " m (" + reportQuote(st.cells.cableLength) + ")");
        const std::string label = "Perda no cabo de " + who;
        const std::string quote = reportQuote(st.cells.cableLoss);
        const CableAttenuation &a = st.attenuation;
        const std::optional<double> perHundred =
            readText(a.text, a.fromCatalogue ? NumText::ownSeparator : readSeparator);
        if (a.text.empty() || !perHundred) {
            out.note(label + ": sem atenuação do cabo a " + workingInput(frequencyGhz, s)
                + " GHz (o catálogo e a atenuação própria de \"Outros\" valem entre 1 e 5 GHz, a "
                  "atenuação própria digitada entre "
                + num(4.99L, 2, s) + " e 6 GHz); o programa registrou " + num(st.cableLossDb, 2, s)
                + " dB (" + quote + ")");
            return;
        }
        const std::string attenuation = workingInput(*perHundred, s);
        const std::string source = a.fromCatalogue
            ? in.cableModelText + ", " + attenuation + " dB/100 m do catálogo"
            : "atenuação própria de " + attenuation + " dB/100 m, digitada"
                + (NumText::compareText(in.cableModelText, "Outros") == 0
                        ? ""
                        : " (entre " + num(4.99L, 2, s)
                            + " e 6 GHz vale a digitada, seja qual for o modelo)");
        out.figure({ label, "atenuação × comprimento ÷ 100", source + ", e " + length + " m",
                       { attenuation + " × " + length + " ÷ 100" }, {}, "dB", {}, quote },
            static_cast<long double>(*perHundred) * st.cableLengthM / 100, st.cableLossDb, 2,
            "o relatório", st.cells.cableLoss);
    }

    void stationLines(Lines &out, const std::string &who, const StationInput &in,
        const StationResult &st, double frequencyGhz, char readSeparator)
    {
        const char s = out.separator;
        powerLine(out, who, in, st, readSeparator);
        out.note("Ganho da antena de " + who + ": " + workingInput(st.antennaGainDbi, s)
            + " dBi, como digitado (" + reportQuote(st.cells.antennaGain) + ")");
        cableLines(out, who, in, st, frequencyGhz, readSeparator);

        // The report writes the spark gap's loss with the program's own comma on every desktop;
        // on another, the working names the cell rather than copy a comma among its points.
        const std::string sparkQuote = " ("
            + (s == NumText::ownSeparator
                        || st.sparkGapText.find(NumText::ownSeparator) == std::string::npos
                    ? reportQuote(st.cells.sparkGap)
                    : std::string("no relatório: a mesma perda, que ele escreve sempre com "
                                  "vírgula"))
            + ")";
        if (st.sparkGapText.empty())
            out.note("Centelhador de " + who + ": nenhuma opção marcada" + sparkQuote);
        else
            out.note("Centelhador de " + who + ": " + (in.sparkGapNo ? "não" : "sim")
                + ", perda de " + workingInput(st.sparkGapLossDb, s) + " dB" + sparkQuote);
        out.note(
            "Pigtail de " + who + ": perda fixa de 1 dB (" + reportQuote(st.cells.pigtail) + ")");

        const std::string connectorQuote = reportQuote(st.cells.connectors);
        const std::optional<double> count = readText(in.connectorCountText, readSeparator);
        if (count) {
            out.figure({ "Conectores de " + who, "número × " + num(connectorLoss, 2, s) + " dB",
                           workingInput(*count, s) + " conectores",
                           { workingInput(*count, s) + " × " + num(connectorLoss, 2, s) }, {}, "dB",
                           {}, connectorQuote },
                *count * connectorLoss, st.connectorLossDb, 2, "o relatório", st.cells.connectors);
        } else {
            out.note("Conectores de " + who + ": o número digitado não se lê; o programa registrou "
                + num(st.connectorLossDb, 2, s) + " dB (" + connectorQuote + ")");
        }

        out.sum({ "Total de perdas de " + who, "cabo + centelhador + pigtail + conectores", {}, {},
                    {}, "dB", {}, reportQuote(st.cells.totalLoss) },
            { writtenTerm(st.cableLossDb, 2, s), typedTerm(st.sparkGapLossDb, s),
                typedTerm(pigtailLoss, s), writtenTerm(st.connectorLossDb, 2, s) },
            2, st.totalLossDb, "o relatório", st.cells.totalLoss);
    }

    void freeSpaceLine(Lines &out, const StationsResult &st, const PathResult &path)
    {
        const char s = out.separator;
        const long double d = st.distanceKm;
        const long double f = st.frequencyGhz;
        const std::string quote = reportQuote(path.attenuationCell);
        if (!(d > 0) || !(f > 0)) {
            out.note("Atenuação em espaço livre: sem logaritmo de uma distância ou frequência que "
                     "não é positiva ("
                + quote + ")");
            return;
        }
        const long double pd = 20 * std::log10(d);
        const long double pf = 20 * std::log10(f);
        const int decimals = 2;
        const long double target = workingRounded(path.freeSpaceAttenuationDb, decimals);
        const int n = fitted(decimals, target, decimals, [&](int k) {
            return freeSpaceConstant + workingRounded(pd, k) + workingRounded(pf, k);
        });
        const std::string constant = num(freeSpaceConstant, 2, s);
        out.figure({ "Atenuação em espaço livre", constant + " + 20 × log10(d) + 20 × log10(f)",
                       "d = " + workingInput(st.distanceKm, s)
                           + " km e f = " + workingInput(st.frequencyGhz, s) + " GHz",
                       { constant + " + 20 × log10(" + workingInput(st.distanceKm, s)
                               + ") + 20 × log10(" + workingInput(st.frequencyGhz, s) + ")",
                           sumText({ writtenTerm(freeSpaceConstant, 2, s), writtenTerm(pd, n, s),
                               writtenTerm(pf, n, s) }) },
                       {}, "dB", {}, quote },
            freeSpaceConstant + workingRounded(pd, n) + workingRounded(pf, n),
            path.freeSpaceAttenuationDb, decimals, "o relatório", path.attenuationCell);
    }

    void levelLine(Lines &out, const std::string &at, const std::string &from,
        const StationResult &tx, const StationResult &rx, const PathResult &path, double level)
    {
        const char s = out.separator;
        out.sum({ "Nível recebido em " + at,
                    "P(" + from + ") + G(" + from + ") − perdas(" + from + ") − atenuação + G(" + at
                        + ") − perdas(" + at + ")",
                    {}, {}, {}, "dBm", {}, analysisQuote(level, "dBm", s) },
            { writtenTerm(tx.powerDbm, 2, s), typedTerm(tx.antennaGainDbi, s),
                writtenTerm(tx.totalLossDb, 2, s, true),
                writtenTerm(path.freeSpaceAttenuationDb, 2, s, true),
                typedTerm(rx.antennaGainDbi, s), writtenTerm(rx.totalLossDb, 2, s, true) },
            2, level, "a análise", figureText(level, "dBm", s));
    }

    // The margin the report rates: the link level less the sensitivity, rounded to the whole dB,
    // a half to the even, and kept at the ends of the 32-bit range beyond them.
    void marginLine(Lines &out, const Computation &c)
    {
        const char s = out.separator;
        const PathResult &path = c.path;
        const SensitivityChoice &choice = c.sensitivity();
        const long double exact = static_cast<long double>(path.linkLevelDb) + choice.sensitivity;
        const std::vector<Term> terms { writtenTerm(path.linkLevelDb, 2, s),
            typedTerm(-choice.sensitivity, s, true) };
        MarginRating rating;
        try {
            rating = c.rating();
        } catch (const NumText::Error &error) {
            // Beyond the 64-bit range the program cannot round the margin, and the report
            // stopped with its message.
            out.note("Margem do enlace a " + std::string(choice.rateCaption)
                + ": nível do enlace − sensibilidade: " + sumText(terms)
                + ": longe demais do que o programa arredonda a um inteiro, e o relatório parou "
                  "com a mensagem \""
                + error.message() + "\"");
            return;
        }
        const std::string hand = num(sumOf(terms), 2, s);
        const std::string whole = wholeText(rating.margin);
        const long double nearest = std::nearbyint(static_cast<double>(exact));
        const bool saturated = nearest > std::numeric_limits<std::int32_t>::max()
            || nearest < std::numeric_limits<std::int32_t>::min();
        if (saturated) {
            const bool above = exact > 0;
            out.sum({ "Margem do enlace a " + std::string(choice.rateCaption),
                        "nível do enlace − sensibilidade", {}, {}, {}, "dB",
                        std::string("; passa ") + (above ? "do maior" : "do menor")
                            + " inteiro que o relatório guarda, " + whole
                            + ", e o relatório mostra esse extremo, não a margem arredondada",
                        reportQuote(rating.marginCell) },
                terms, 2, exact, "o relatório", rating.marginCell);
            if (!out.lines.back().steps.empty())
                out.lines.back().claims.push_back(claim(hand,
                    above ? WorkingClaim::Relation::Greater : WorkingClaim::Relation::Less, whole));
            return;
        }
        out.sum({ "Margem do enlace a " + std::string(choice.rateCaption),
                    "nível do enlace − sensibilidade, arredondada ao inteiro", {}, {}, {}, "dB",
                    " → " + whole + " dB", reportQuote(rating.marginCell) },
            terms, 2, exact, "o relatório", rating.marginCell);
        // The line's own result rounds to the report's figure, but for a half: by hand a half
        // goes up, and the program rounds the exact figure, a half to the even.
        const bool handRounds = std::fabs(workingRounded(sumOf(terms), 2) - rating.margin) <= 0.5L;
        if (!out.lines.back().steps.empty() && handRounds)
            out.lines.back().claims.push_back(claim(hand, WorkingClaim::Relation::RoundsTo, whole));
        if (!handRounds || std::round(workingRounded(sumOf(terms), 2)) != rating.margin) {
            const std::string exactFigure = exactText(exact, 0, 4, s);
            out.note("A margem exata é " + exactFigure
                    + " dB, e o programa a arredonda para o inteiro mais próximo (um meio exato, "
                      "para o par): "
                    + whole + " dB.",
                { claim(exactFigure, WorkingClaim::Relation::RoundsTo, whole) });
        }
    }

    void linkLines(Lines &out, const Computation &c)
    {
        const char s = out.separator;
        const PathResult &path = c.path;
        freeSpaceLine(out, c.stations, path);
        levelLine(out, "B", "A", c.stations.stationA, c.stations.stationB, path, path.levelAtBDb);
        levelLine(out, "A", "B", c.stations.stationB, c.stations.stationA, path, path.levelAtADb);

        const bool atA = path.levelAtADb < path.levelAtBDb;
        std::string which = atA ? "o recebido em A" : "o recebido em B";
        std::vector<WorkingClaim> claims;
        if (path.levelAtADb == path.levelAtBDb) {
            which = "os dois são iguais, e vale o recebido em B";
        } else if (num(path.levelAtADb, 2, s) == num(path.levelAtBDb, 2, s)) {
            // With the decimals that tell them apart.
            const double weaker = atA ? path.levelAtADb : path.levelAtBDb;
            const double stronger = atA ? path.levelAtBDb : path.levelAtADb;
            int n = 4;
            while (n < maxDecimals && !(workingRounded(weaker, n) < workingRounded(stronger, n)))
                ++n;
            const std::string w = num(weaker, n, s);
            const std::string t = num(stronger, n, s);
            if (workingRounded(weaker, n) < workingRounded(stronger, n)) {
                which += " (" + w + " dBm contra " + t + " dBm)";
                claims.push_back(claim(w, WorkingClaim::Relation::Less, t));
            } else {
                which += " (os dois só diferem além da " + std::to_string(maxDecimals) + "ª casa)";
            }
        }
        out.note("Nível do enlace: o mais fraco dos dois, " + which + ": "
                + num(path.linkLevelDb, 2, s) + " dBm (" + reportQuote(path.levelCell) + ")",
            claims);
        marginLine(out, c);
    }

    void marginLines(Lines &out, const std::string &at, const DirectionFigures &d)
    {
        const char s = out.separator;
        for (std::size_t i = 0; i < sensitivityChoices.size(); ++i)
            out.sum(
                { "Margem em " + at + " a " + rateName(i), "nível em " + at + " − sensibilidade",
                    {}, {}, {}, "dB", {}, analysisQuote(d.marginsDb[i], "dB", s) },
                { writtenTerm(d.levelDbm, 2, s),
                    typedTerm(-sensitivityChoices[i].sensitivity, s, true) },
                2, static_cast<long double>(d.levelDbm) + sensitivityChoices[i].sensitivity,
                "a análise", figureText(d.marginsDb[i], "dB", s));
    }

    void eirpLines(Lines &out, const std::string &who, const StationResult &st,
        const OptionalFigure &dbm, const OptionalFigure &watts)
    {
        const char s = out.separator;
        const std::string label = "EIRP de " + who;
        if (!dbm) {
            out.note(label + ": P + G − perdas: " + offScaleWords + " ("
                + analysisQuote(dbm, "dBm", s) + ")");
            return;
        }
        out.sum({ label, "P + G − perdas", {}, {}, {}, "dBm", {}, analysisQuote(dbm, "dBm", s) },
            { writtenTerm(st.powerDbm, 2, s), typedTerm(st.antennaGainDbi, s),
                writtenTerm(st.totalLossDb, 2, s, true) },
            2, *dbm, "a análise", figureText(dbm, "dBm", s));

        const std::string wattsLabel = label + " em potência";
        const std::string wattsQuote = "na análise: " + powerText(watts, s);
        if (!watts) {
            out.note(wattsLabel + ": 10^((EIRP − 30) ÷ 10) W, com EIRP = " + num(*dbm, 2, s)
                + " dBm: " + offScaleWords + " (" + wattsQuote + ")");
            return;
        }
        // As the analysis writes it: three significant figures, in mW below 1 W; from 1000 W on,
        // whole watts here.
        const bool milliwatts = *watts < 1;
        const long double value = milliwatts ? *watts * 1000.0L : *watts;
        const long double offset = milliwatts ? 0 : 30;
        const int decimals = decimalsFor(value, 3);
        const long double target = workingRounded(value, decimals);
        const int n = fitted(2, target, decimals,
            [&](int k) { return std::pow(10.0L, (workingRounded(*dbm, k) - offset) / 10); });
        const std::string exponent = milliwatts
            ? num(*dbm, n, s) + " ÷ 10"
            : "(" + sumText({ writtenTerm(*dbm, n, s), typedTerm(30, s, true) }) + ") ÷ 10";
        out.figure({ wattsLabel, milliwatts ? "10^(EIRP ÷ 10)" : "10^((EIRP − 30) ÷ 10)", {},
                       { "10^(" + exponent + ")" }, {}, milliwatts ? "mW" : "W", {}, wattsQuote },
            std::pow(10.0L, (workingRounded(*dbm, n) - offset) / 10), value, decimals, "a análise",
            powerText(watts, s));
    }

    // λ = c ÷ f, with `significant` significant figures.
    struct Wavelength
    {
        long double value = 0;
        std::string text;
    };

    Wavelength wavelengthOf(double frequencyGhz, int significant, char separator)
    {
        const long double exact = speedOfLight / (static_cast<long double>(frequencyGhz) * 1e9L);
        if (!(exact > 0) || !std::isfinite(exact))
            return { 0, "0" };
        const int decimals = decimalsFor(exact, significant);
        return { workingRounded(exact, decimals), num(exact, decimals, separator) };
    }

    long double radiusWith(long double lambda, long double half)
    {
        return std::sqrt(lambda * half * half / (2 * half));
    }

    long double bulgeWith(long double half)
    {
        return half * half / (2 * 4.0L / 3 * earthRadiusM);
    }

    // d and d1 = d2 = d ÷ 2 in metres, as written.
    struct HalfPath
    {
        std::string half;
        std::string whole;
        long double value = 0; // d1
        long double wholeValue = 0;
    };

    // The digits of a whole number times 5.
    std::string timesFive(const std::string &digits)
    {
        std::string product(digits.size() + 1, '0');
        int carry = 0;
        for (std::size_t i = digits.size(); i-- > 0;) {
            const int d = (digits[i] - '0') * 5 + carry;
            product[i + 1] = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        product[0] = static_cast<char>('0' + carry);
        return product;
    }

    // The number whose digits are `digits` with `decimals` of them after the separator, with no
    // leading or trailing zero that says nothing.
    std::string decimalText(std::string digits, int decimals, char separator)
    {
        if (decimals < 0) {
            digits.append(static_cast<std::size_t>(-decimals), '0');
            decimals = 0;
        }
        const auto kept = static_cast<std::size_t>(decimals);
        if (digits.size() <= kept)
            digits.insert(0, kept + 1 - digits.size(), '0');
        std::string whole = digits.substr(0, digits.size() - kept);
        std::string fraction = digits.substr(digits.size() - kept);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        return fraction.empty() ? whole : whole + separator + fraction;
    }

    // The distance typed, in metres, and its half, each with every digit: 12,313 km is
    // d = 12313 m and d1 = d2 = 6156,5 m.
    HalfPath typedHalfPath(double distanceKm, char separator)
    {
        const std::string typed = workingInput(distanceKm, '.');
        std::string digits;
        int decimals = 0;
        bool fraction = false;
        for (const char ch : typed) {
            if (ch == '.') {
                fraction = true;
                continue;
            }
            digits += ch;
            decimals += fraction ? 1 : 0;
        }
        HalfPath h;
        h.whole = decimalText(digits, decimals - 3, separator);
        h.half = decimalText(timesFive(digits), decimals - 2, separator);
        const std::string halfPoint = decimalText(timesFive(digits), decimals - 2, '.');
        const std::string wholePoint = decimalText(digits, decimals - 3, '.');
        std::from_chars(halfPoint.data(), halfPoint.data() + halfPoint.size(), h.value);
        std::from_chars(wholePoint.data(), wholePoint.data() + wholePoint.size(), h.wholeValue);
        return h;
    }

    // At a reach worked out, d1 = d2 with the fewest decimals (d1 above 0) at which the line's
    // figure, worked from it, gives `target` to its two decimals; none when no d1 up to the last
    // decimal does.
    std::optional<HalfPath> reachHalfPath(
        long double distanceKm, const Wavelength &lambda, long double target, char separator)
    {
        const long double half = distanceKm * 1000 / 2;
        for (int n = 0; n <= maxDecimals; ++n) {
            const long double h = workingRounded(half, n);
            if (!(h > 0))
                continue;
            if (workingWithin(0.6L * radiusWith(lambda.value, h) + bulgeWith(h), target, 2))
                return HalfPath { num(h, n, separator), num(2 * h, n, separator), h, 2 * h };
        }
        return std::nullopt;
    }

    std::string radiusExpression(const Wavelength &lambda, const HalfPath &h)
    {
        return "√(" + lambda.text + " × " + h.half + " × " + h.half + " ÷ " + h.whole + ")";
    }

    std::string bulgeExpression(const HalfPath &h)
    {
        return h.half + " × " + h.half + " ÷ (2 × 4 ÷ 3 × 6371000)";
    }

    bool midPathWorked(const LinkAnalysis &a)
    {
        const MidPath &m = a.midPath;
        return a.frequencyGhz > 0 && a.distanceKm > 0 && m.fresnelRadiusM && m.clearRadiusM
            && m.earthBulgeM && m.heightM;
    }

    // The fewest significant figures of λ, from 7, at which the radius at mid-path works out from
    // the figures written.
    int wavelengthFigures(const LinkAnalysis &a)
    {
        if (!midPathWorked(a))
            return 7;
        const HalfPath h = typedHalfPath(a.distanceKm, '.');
        const long double target = workingRounded(*a.midPath.fresnelRadiusM, 2);
        for (int significant = 7; significant < maxDecimals; ++significant) {
            const Wavelength lambda = wavelengthOf(a.frequencyGhz, significant, '.');
            if (workingWithin(radiusWith(lambda.value, h.value), target, 2))
                return significant;
        }
        return maxDecimals;
    }

    void midPathLines(Lines &out, const LinkAnalysis &a, const Wavelength &lambda)
    {
        const char s = out.separator;
        const MidPath &m = a.midPath;
        if (!midPathWorked(a)) {
            out.note("No meio do caminho: raio da 1ª zona de Fresnel, 60 % e curvatura da Terra: "
                + std::string(offScaleWords) + " (" + analysisQuote(m.heightM, "m", s) + ")");
            return;
        }
        out.worked(
            { "Comprimento de onda", "λ = c ÷ f", "f = " + workingInput(a.frequencyGhz, s) + " GHz",
                { "299792458 ÷ (" + workingInput(a.frequencyGhz, s) + " × 10^9)" }, lambda.text,
                "m", {}, {} });

        const HalfPath h = typedHalfPath(a.distanceKm, s);
        out.figure({ "Raio da 1ª zona de Fresnel no meio", "√(λ × d1 × d2 ÷ d)",
                       "d = " + h.whole + " m e d1 = d2 = d ÷ 2 = " + h.half + " m",
                       { radiusExpression(lambda, h) }, {}, "m", {},
                       analysisQuote(m.fresnelRadiusM, "m", s) },
            radiusWith(lambda.value, h.value), *m.fresnelRadiusM, 2, "a análise",
            figureText(m.fresnelRadiusM, "m", s));

        const int n = fitted(2, workingRounded(*m.clearRadiusM, 2), 2,
            [&](int k) { return 0.6L * workingRounded(*m.fresnelRadiusM, k); });
        out.figure({ "60 % da 1ª zona", num(0.6L, 1, s) + " × raio", {},
                       { num(0.6L, 1, s) + " × " + num(*m.fresnelRadiusM, n, s) }, {}, "m", {},
                       analysisQuote(m.clearRadiusM, "m", s) },
            0.6L * workingRounded(*m.fresnelRadiusM, n), *m.clearRadiusM, 2, "a análise",
            figureText(m.clearRadiusM, "m", s));

        out.figure(
            { "Curvatura da Terra no meio", "d1 × d2 ÷ (2 × k × R)", "k = 4/3 e R = 6371000 m",
                { bulgeExpression(h) }, {}, "m", {}, analysisQuote(m.earthBulgeM, "m", s) },
            bulgeWith(h.value), *m.earthBulgeM, 2, "a análise", figureText(m.earthBulgeM, "m", s));

        out.sum({ "Altura mínima da linha de visada no meio", "60 % da 1ª zona + curvatura", {}, {},
                    {}, "m", {}, analysisQuote(m.heightM, "m", s) },
            { writtenTerm(*m.clearRadiusM, 2, s), writtenTerm(*m.earthBulgeM, 2, s) }, 2,
            *m.heightM, "a análise", figureText(m.heightM, "m", s));
    }

    void reachLine(Lines &out, const LinkAnalysis &a, const Wavelength &lambda,
        const std::string &rate, const std::string &from, double marginDb, double keptDb,
        const OptionalFigure &reach, const OptionalFigure &height)
    {
        const char s = out.separator;
        const std::string label = "Alcance a " + rate + (keptDb > 0 ? " com " : " sem ")
            + (keptDb > 0 ? workingInput(keptDb, s) + " dB de folga" : std::string("folga"));
        const std::string formula = "d × 10^((margem − folga) ÷ 20)";
        const std::string given = "d = " + workingInput(a.distanceKm, s)
            + " km, a margem da direção mais fraca (" + from + ") e folga de "
            + workingInput(keptDb, s) + " dB";
        if (!reach) {
            out.note(label + ": " + formula + ", com " + given + ": "
                + workingInput(a.distanceKm, s) + " × 10^((" + num(marginDb, 2, s) + " − "
                + workingInput(keptDb, s) + ") ÷ 20): " + offScaleWords + " ("
                + analysisQuote(reach, "km", s) + ")");
            return;
        }
        // A reach with more digits than a double holds is said with the margin as the analysis
        // writes it; any other with the margin's decimals that give it.
        const int n =
            tooLong(num(*reach, 2, s)) ? 2 : fitted(2, workingRounded(*reach, 2), 2, [&](int k) {
                return a.distanceKm * std::pow(10.0L, (workingRounded(marginDb, k) - keptDb) / 20);
            });
        out.figure({ label, formula, given,
                       { workingInput(a.distanceKm, s) + " × 10^(("
                           + sumText({ writtenTerm(marginDb, n, s), typedTerm(keptDb, s, true) })
                           + ") ÷ 20)" },
                       {}, "km", {}, analysisQuote(reach, "km", s) },
            a.distanceKm * std::pow(10.0L, (workingRounded(marginDb, n) - keptDb) / 20), *reach, 2,
            "a análise", figureText(reach, "km", s));

        const std::string heightLabel = "Altura mínima no meio a "
            + (tooLong(num(*reach, 2, s)) ? std::string("esse alcance")
                                          : num(*reach, 2, s) + " km");
        if (!height || !(a.frequencyGhz > 0)) {
            out.note(
                heightLabel + ": " + offScaleWords + " (" + analysisQuote(height, "m", s) + ")");
            return;
        }
        const std::string formula60 =
            num(0.6L, 1, s) + " × √(λ × d1 × d2 ÷ d) + d1 × d2 ÷ (2 × k × R)";
        std::optional<HalfPath> h = reachHalfPath(*reach, lambda, workingRounded(*height, 2), s);
        if (!h && workingRounded(*reach * 1000 / 2, maxDecimals) > 0) {
            // The figures written cannot give the program's to its last decimal: the line gives
            // what they give, and a note the program's figure.
            const long double half = workingRounded(*reach * 1000 / 2, 3);
            const HalfPath mm { num(half, 3, s), num(2 * half, 3, s), half, 2 * half };
            out.figure(
                { heightLabel, formula60, "d = " + mm.whole + " m e d1 = d2 = " + mm.half + " m",
                    { num(0.6L, 1, s) + " × " + radiusExpression(lambda, mm) + " + "
                        + bulgeExpression(mm) },
                    {}, "m", {}, analysisQuote(height, "m", s) },
                0.6L * radiusWith(lambda.value, half) + bulgeWith(half), *height, 2, "a análise",
                figureText(height, "m", s));
            return;
        }
        if (!h) {
            // A reach of a few billionths of a metre or less: its half written to the last
            // decimal is no longer above 0.
            out.note(heightLabel + ": " + formula60
                + ", com d1 = d2 = d ÷ 2; a distância é curta "
                  "demais para d1 e d2 em metros com "
                + std::to_string(maxDecimals) + " casas, e a altura fica em " + num(*height, 2, s)
                + " m (" + analysisQuote(height, "m", s) + ")");
            return;
        }
        out.worked({ heightLabel, formula60, "d = " + h->whole + " m e d1 = d2 = " + h->half + " m",
            { num(0.6L, 1, s) + " × " + radiusExpression(lambda, *h) + " + "
                + bulgeExpression(*h) },
            num(*height, 2, s), "m", {}, analysisQuote(height, "m", s) });
    }

    void analysisLinesOf(Lines &out, const Computation &c)
    {
        const char s = out.separator;
        const LinkAnalysis &a = c.analysis;
        marginLines(out, "B", a.atB);
        marginLines(out, "A", a.atA);
        // The analysis names the weaker direction by the levels' two-decimal texts.
        const std::string atB = num(a.atB.levelDbm, 2, s);
        const std::string atA = num(a.atA.levelDbm, 2, s);
        using Relation = WorkingClaim::Relation;
        std::vector<WorkingClaim> limiting;
        if (a.limiting == LimitingDirection::AtB)
            limiting = { claim(atB, Relation::Less, atA) };
        else if (a.limiting == LimitingDirection::AtA)
            limiting = { claim(atA, Relation::Less, atB) };
        else
            limiting = { claim(atB, Relation::LessOrEqual, atA),
                claim(atA, Relation::LessOrEqual, atB) };
        out.note("Direção que limita o enlace: os níveis com duas casas, " + atB + " dBm em B e "
                + atA + " dBm em A: " + limitingText(a.limiting)
                + " (na análise: " + limitingText(a.limiting) + ")",
            limiting);
        eirpLines(out, "A", c.stations.stationA, a.eirpADbm, a.eirpAW);
        eirpLines(out, "B", c.stations.stationB, a.eirpBDbm, a.eirpBW);
        const Wavelength lambda = wavelengthOf(a.frequencyGhz, wavelengthFigures(a), s);
        midPathLines(out, a, lambda);

        // The reach follows the weaker stored level, B's on a tie, as the analysis takes it.
        const bool fromA = c.path.levelAtADb < c.path.levelAtBDb;
        const DirectionFigures &weaker = fromA ? a.atA : a.atB;
        for (std::size_t i = 0; i < a.reach.size(); ++i) {
            const RateReach &r = a.reach[i];
            reachLine(out, a, lambda, rateName(i), fromA ? "em A" : "em B", weaker.marginsDb[i], 0,
                r.reachKm, r.heightM);
            reachLine(out, a, lambda, rateName(i), fromA ? "em A" : "em B", weaker.marginsDb[i],
                fadeMarginDb, r.fadeReachKm, r.fadeHeightM);
        }

        std::string fastest = "Mais rápida com " + workingInput(fadeMarginDb, s)
            + " dB de folga: a primeira taxa, da mais rápida para a mais lenta, cuja margem na "
              "direção mais fraca, com duas casas, chega a "
            + workingInput(fadeMarginDb, s) + " dB";
        const std::string kept = workingInput(fadeMarginDb, s);
        WorkingClaim reaches;
        if (a.fastestWithFadeMargin >= 0) {
            const auto i = static_cast<std::size_t>(a.fastestWithFadeMargin);
            const std::string margin = num(weaker.marginsDb[i], 2, s);
            fastest += ": " + margin + " ≥ " + kept + " a " + rateName(i);
            reaches = claim(margin, WorkingClaim::Relation::GreaterOrEqual, kept);
        } else {
            const std::string margin = num(weaker.marginsDb.back(), 2, s);
            fastest += ": nenhuma chega (a maior é " + margin + " dB, a "
                + rateName(weaker.marginsDb.size() - 1) + ")";
            reaches = claim(margin, WorkingClaim::Relation::Less, kept);
        }
        out.note(fastest + " (na análise: " + fastestRateText(a) + ")", { reaches });
    }

    WorkingSection section(std::string title, Lines &&lines)
    {
        return { std::move(title), std::move(lines.lines) };
    }

} // namespace

std::string workingNumber(long double value, int decimals, char separator)
{
    std::string text = pointText(value, decimals);
    if (text.empty())
        return offScaleWords;
    for (char &ch : text) {
        if (ch == '.')
            ch = separator;
    }
    if (text.starts_with('-'))
        text.replace(0, 1, minus);
    return text;
}

long double workingRounded(long double value, int decimals)
{
    const std::string text = pointText(value, decimals);
    long double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

bool workingWithin(long double value, long double target, int decimals)
{
    return std::fabs(value - target) <= 0.5L * std::pow(10.0L, -decimals) * (1 + 1e-12L);
}

std::string workingInput(double value, char separator)
{
    if (!std::isfinite(value))
        return offScaleWords;
    if (value == 0)
        value = 0; // no "-0"
    // The shortest text that gives the value back; the program's own reading of it decides.
    std::array<char, 400> buffer {};
    const auto written = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    std::string text(buffer.data(), written.ptr);
    if (NumText::strToFloat(text, '.') != value) {
        for (int n = 0; n <= 20; ++n) {
            if (NumText::strToFloat(pointText(value, n), '.') == value) {
                text = pointText(value, n);
                break;
            }
        }
    }
    for (char &ch : text) {
        if (ch == '.')
            ch = separator;
    }
    if (text.starts_with('-'))
        text.replace(0, 1, minus);
    return text;
}

WorkingLine workedLine(const Worked &w)
{
    WorkingLine line;
    line.steps = w.steps;
    line.result = w.result;
    line.text = w.label + ": ";
    if (!w.formula.empty())
        line.text += w.formula + (w.given.empty() ? "" : ", com " + w.given) + ": ";
    for (const std::string &step : w.steps)
        line.text += step + " = ";
    line.text += w.result;
    if (!w.unit.empty())
        line.text += " " + w.unit;
    line.text += w.after;
    if (!w.shown.empty())
        line.text += " (" + w.shown + ")";
    return line;
}

std::vector<WorkingLine> workedFigure(Worked w, long double hand, long double program, int decimals,
    char separator, std::string_view who, std::string_view cell)
{
    Lines out { separator, {} };
    w.result = num(program, decimals, separator);
    if (workingWithin(hand, workingRounded(program, decimals), decimals)) {
        out.worked(w);
        return std::move(out.lines);
    }
    w.result = num(hand, decimals, separator);
    out.worked(w);
    if (!tooLong(w.result))
        out.note("Com os números como estão escritos a conta dá isso; o programa, com todas as "
                 "casas que guarda, dá "
            + exactText(program, decimals, 4, separator) + " " + w.unit + ", que "
            + std::string(who) + " mostra como " + std::string(cell) + ".");
    return std::move(out.lines);
}

WorkingLine noteLine(std::string text)
{
    return { std::move(text), {}, {}, {} };
}

std::vector<WorkingSection> workingOf(
    const Computation &c, char separator, const WorkingExtras &extras)
{
    std::vector<WorkingSection> sections;
    Lines constants { separator, {} };
    constantLines(constants);
    sections.push_back(section("Constantes", std::move(constants)));

    Lines a { separator, {} };
    stationLines(
        a, "A", c.inputs.stationA, c.stations.stationA, c.stations.frequencyGhz, c.separator);
    sections.push_back(section("Estação A", std::move(a)));
    Lines b { separator, {} };
    stationLines(
        b, "B", c.inputs.stationB, c.stations.stationB, c.stations.frequencyGhz, c.separator);
    sections.push_back(section("Estação B", std::move(b)));

    Lines link { separator, {} };
    linkLines(link, c);
    sections.push_back(section("Enlace", std::move(link)));

    Lines analysis { separator, {} };
    analysisLinesOf(analysis, c);
    sections.push_back(section("Análise", std::move(analysis)));

    if (extras.profile)
        sections.push_back(*extras.profile);
    sections.insert(sections.end(), extras.availability.begin(), extras.availability.end());
    return sections;
}

std::string workingText(const std::vector<WorkingSection> &sections)
{
    std::string text;
    for (const WorkingSection &section : sections) {
        if (!text.empty())
            text += '\n';
        text += section.title + '\n';
        for (const WorkingLine &line : section.lines)
            text += line.text + '\n';
    }
    return text;
}

} // namespace Link
