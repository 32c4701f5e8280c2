/*
 * Writes the "Perfil traçado" section of the hand working: the sums a reader can redo to check the
 * profile's worst point, clearing heights, obstacle loss and elevation angles, each with its
 * formula, the figures put into it and the result. Writer holds the traced profile and collects
 * WorkingLine entries. section() first checks that every figure is finite and that the worst point
 * lies between the antennas. It then works out the antenna tops and calls worstPoint, which fixes
 * λ and the distances' decimals that every later step reuses, so the order of calls matters. At
 * each step the decimals written are searched for the fewest that make the hand result agree with
 * the program's figure, with fixed decimals as the fallback.
 */
#include "link/ground/profileworking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

#include "link/model/availabilitytext.h"
#include "numtext/numtext.h"

namespace Link {

namespace {

    using Relation = WorkingClaim::Relation;

    // The upper bound for every decimal search in this file.
    constexpr int maxDecimals = workingMostDecimals;
    // J(ν) is 0 from here down.
    constexpr long double lossFromNu = -0.78L;

    // A height the profile holds: as typed when it reads back with up to six decimals (a mast,
    // a row of the table), else to the millimetre (a height read from the model).
    struct Height
    {
        // The written text and the value it stands for are kept together, so each sum uses exactly
        // the figure it shows.
        std::string text;
        long double value = 0;
    };

    Height heightOf(double value, char separator)
    {
        // Takes the first count of decimals, from 0, at which the rounded value reads back as the
        // same double. Example: 12.5 gives "12,5" with n = 1, while a model height such as
        // 123.456789123 fits none and is written "123,457".
        for (int n = 0; n <= 6; ++n) {
            if (static_cast<double>(workingRounded(value, n)) == value)
                return { workingNumber(value, n, separator), workingRounded(value, n) };
        }
        return { workingNumber(value, 3, separator), workingRounded(value, 3) };
    }

    // k as the student writes it in a formula.
    std::string factorExpression(Refraction refraction)
    {
        // Refraction::None, and any other value, fall through to "1" after the switch.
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

    // Parts that begin with the minus sign "−" are put in parentheses, so subtracting a negative
    // reads "a − (−2)".
    std::string difference(const std::vector<std::string> &parts, std::string_view first)
    {
        std::string text(first);
        for (const std::string &part : parts)
            text += " − " + (part.starts_with("−") ? "(" + part + ")" : part);
        return text;
    }

    std::string parenthesized(const std::string &figure)
    {
        return figure.starts_with("−") ? "(" + figure + ")" : figure;
    }

    // J(ν) as in knifeEdgeLossDb, but in long double, so that it can be set against the program's
    // loss at two decimals.
    long double lossOf(long double nu)
    {
        return nu > lossFromNu
            ? 6.9L + 20 * std::log10(std::sqrt((nu - 0.1L) * (nu - 0.1L) + 1) + nu - 0.1L)
            : 0;
    }

    // The figure rounded up at its second decimal, read from its text (so that 56,73 stays).
    long double upToTheCentimetre(long double value, int decimals)
    {
        // Works in whole units of the written decimals, so that float error cannot push a written
        // figure up a centimetre. Example: 56.73 written with 4 decimals gives units 567300, step
        // 100 and ceil(5673), so 56.73 stays; 56.7301 gives 5673.01, which rises to 56.74.
        if (decimals <= 2)
            return workingRounded(value, decimals);
        const long double scale = std::pow(10.0L, decimals);
        const long double units = std::nearbyint(workingRounded(value, decimals) * scale);
        const long double step = std::pow(10.0L, decimals - 2);
        return std::ceil(units / step) / (scale / step);
    }

    // A NaN or infinite figure anywhere stops the section, because the decimal searches below
    // compare figures and such a value could never match.
    bool finite(const ProfileResult &p)
    {
        for (const ProfilePoint &point : p.points) {
            for (const double figure : { point.distanceKm, point.groundM, point.clutterM,
                     point.bulgeM, point.lineOfSightM, point.fresnelRadiusM, point.clearanceM }) {
                if (!std::isfinite(figure))
                    return false;
            }
        }
        for (const double figure :
            { p.worstClearanceShare, p.raiseBothM, p.raiseAOnlyM, p.raiseBOnlyM, p.knifeEdgeKm,
                p.knifeEdgeNu, p.diffractionLossDb, p.elevationAtADeg, p.elevationAtBDeg }) {
            if (!std::isfinite(figure))
                return false;
        }
        return true;
    }

    class Writer
    {
    public:
        // Holds references into `traced`, so the TracedProfile must outlive the Writer.
        // profileWorking uses the Writer within one expression.
        Writer(const TracedProfile &traced, char separator)
            : m_traced(traced)
            , m_p(traced.result)
            , m_s(separator)
        { }

        WorkingSection section();

    private:
        std::string n(long double value, int decimals) const
        {
            return workingNumber(value, decimals, m_s);
        }
        void note(std::string text, std::vector<WorkingClaim> claims = {})
        {
            WorkingLine line = noteLine(std::move(text));
            line.claims = std::move(claims);
            m_lines.push_back(std::move(line));
        }
        void worked(const Worked &w, std::vector<WorkingClaim> claims = {})
        {
            WorkingLine line = workedLine(w);
            line.claims = std::move(claims);
            m_lines.push_back(std::move(line));
        }
        // workedFigure can return several lines, for the sum and its comparison with the program's
        // cell, and every one of them is appended.
        void figure(const Worked &w, long double hand, long double program, int decimals,
            const std::string &cell)
        {
            for (WorkingLine &line :
                workedFigure(w, hand, program, decimals, m_s, "o perfil", cell))
                m_lines.push_back(std::move(line));
        }

        Height topOf(const ProfilePoint &foot, const std::string &typedMast, const char *who);
        void worstPoint();
        void clearingHeights();
        void obstacleLoss();
        void lossWithSight();
        void lossBeyondSight();
        void lossLine(long double nu, const std::string &nuText);
        void elevation(const char *from, const char *to, const Height &fromTop, const Height &toTop,
            double program);

        // The distance from A of a point, in metres, as the profile takes it.
        double fromA(const ProfilePoint &point) const
        {
            return (point.distanceKm - m_p.points.front().distanceKm) * 1000;
        }
        double path() const { return fromA(m_p.points.back()); }
        std::string km(const ProfilePoint &point) const { return n(point.distanceKm, 3); }

        const TracedProfile &m_traced;
        const ProfileResult &m_p;
        char m_s;
        std::vector<WorkingLine> m_lines;
        std::string m_kText;
        Height m_topA, m_topB;
        // As the worst point's lines write them.
        int m_distanceDecimals = 0;
        std::string m_lambdaText;
        long double m_lambda = 0;
    };

    Height Writer::topOf(const ProfilePoint &foot, const std::string &typedMast, const char *who)
    {
        const Height ground = heightOf(foot.groundM, m_s);
        Height mast;
        double typed = 0;
        bool read = false;
        try {
            typed = NumText::strToFloat(typedMast, m_traced.request.separator);
            // The typed mast is used as written only when ground plus mast equals the profile's
            // line of sight at the foot exactly. Otherwise, including when the field cannot be
            // read, the mast is taken from the profile. The field is read with the request's
            // separator and written with m_s.
            read = foot.groundM + typed == foot.lineOfSightM;
        } catch (const NumText::Error &) {
            read = false;
        }
        if (read)
            mast = { workingInput(typed, m_s), typed };
        else
            mast = heightOf(foot.lineOfSightM - foot.groundM, m_s);
        const auto decimalsOf = [this](const std::string &text) {
            const std::size_t at = text.find(m_s);
            return at == std::string::npos ? 0 : static_cast<int>(text.size() - at - 1);
        };
        // The top carries the larger of the two decimal counts. Example: ground "850" and mast
        // "12,5" give a top of "862,5".
        const int decimals = std::max(decimalsOf(ground.text), decimalsOf(mast.text));
        const Height top { n(ground.value + mast.value, decimals),
            workingRounded(ground.value + mast.value, decimals) };
        worked({ std::string("Topo de ") + who, "chão + antena", {},
            { ground.text + " + " + parenthesized(mast.text) }, top.text, "m", {}, {} });
        return top;
    }

    void Writer::worstPoint()
    {
        const ProfilePoint &w = m_p.points[m_p.worst];
        const double k = refractionFactor(m_traced.request.inputs.refraction);
        const long double d1 = fromA(w);
        const long double d = path();
        // c divided by the frequency in hertz, kept exact until the number of figures has been
        // chosen.
        const long double lambdaExact =
            299'792'458.0L / (static_cast<long double>(m_traced.frequencyGhz) * 1e9L);

        // λ's figures and the distances' decimals at which the bulge, the line of sight and the
        // radius there give the profile's figures.
        int figures = 7;
        int decimals = 0;
        // For λ to f significant figures and the distances rounded to m decimals, checks that the
        // bulge, the Fresnel radius and the line of sight worked by hand agree with the profile's
        // figures at two decimals.
        const auto fits = [&](int f, int m) {
            const int lambdaDecimals = decimalsFor(lambdaExact, f);
            const long double lambda = workingRounded(lambdaExact, lambdaDecimals);
            const long double x = workingRounded(d1, m);
            const long double all = workingRounded(d, m);
            const long double y = all - x;
            return workingWithin(x * y / (2 * static_cast<long double>(k) * profileEarthRadiusM),
                       workingRounded(w.bulgeM, 2), 2)
                && workingWithin(
                    std::sqrt(lambda * x * y / all), workingRounded(w.fresnelRadiusM, 2), 2)
                && workingWithin(m_topA.value + (m_topB.value - m_topA.value) * x / all,
                    workingRounded(w.lineOfSightM, 2), 2);
        };
        bool found = false;
        // Tries the fewest figures first and then the fewest decimals, so the first match is the
        // shortest writing. With no match, λ keeps 7 figures and the distances go to the
        // millimetre.
        for (int f = 7; f <= 12 && !found; ++f) {
            for (int m = 0; m <= maxDecimals && !found; ++m) {
                if (fits(f, m)) {
                    figures = f;
                    decimals = m;
                    found = true;
                }
            }
        }
        if (!found)
            decimals = 3;
        // m_distanceDecimals, m_lambda and m_lambdaText are read by clearingHeights, the loss
        // lines and elevation, so worstPoint must run before them.
        m_distanceDecimals = decimals;
        const int lambdaDecimals = decimalsFor(lambdaExact, figures);
        m_lambda = workingRounded(lambdaExact, lambdaDecimals);
        m_lambdaText = n(lambdaExact, lambdaDecimals);

        const long double xValue = workingRounded(d1, decimals);
        const long double dValue = workingRounded(d, decimals);
        const std::string x = n(xValue, decimals);
        const std::string all = n(dValue, decimals);
        // d2 is written as the difference of the rounded figures, so the written d1 + d2 equals
        // the written d.
        const std::string y = n(dValue - xValue, decimals);

        note("Pior ponto: o de menor folga em relação ao raio da 1ª zona, a " + km(w)
            + " km de A, num caminho de " + all + " m: d1 = " + x + " m, d2 = " + y
            + " m (no perfil: " + worstPointText(m_p, m_s) + ")");
        figure({ "Curvatura da Terra", "d1 × d2 ÷ (2 × k × R)",
                   "k = " + std::string(refractionText(m_traced.request.inputs.refraction))
                       + " e R = 6371000 m",
                   { x + " × " + y + " ÷ (2 × " + m_kText + " × 6371000)" }, {}, "m", {}, {} },
            xValue * (dValue - xValue) / (2 * static_cast<long double>(k) * profileEarthRadiusM),
            w.bulgeM, 2, NumText::str(w.bulgeM, 1, 2, m_s) + " m");
        figure({ "Linha de visada", "topo de A + (topo de B − topo de A) × d1 ÷ d", {},
                   { m_topA.text + " + (" + m_topB.text + " − " + parenthesized(m_topA.text)
                       + ") × " + x + " ÷ " + all },
                   {}, "m", {}, {} },
            m_topA.value + (m_topB.value - m_topA.value) * xValue / dValue, w.lineOfSightM, 2,
            NumText::str(w.lineOfSightM, 1, 2, m_s) + " m");
        worked({ "Comprimento de onda", "λ = c ÷ f",
            "f = " + workingInput(m_traced.frequencyGhz, m_s) + " GHz",
            { "299792458 ÷ (" + workingInput(m_traced.frequencyGhz, m_s) + " × 10^9)" },
            m_lambdaText, "m", {}, {} });
        figure({ "Raio da 1ª zona de Fresnel", "√(λ × d1 × d2 ÷ d)", {},
                   { "√(" + m_lambdaText + " × " + x + " × " + y + " ÷ " + all + ")" }, {}, "m", {},
                   {} },
            std::sqrt(m_lambda * xValue * (dValue - xValue) / dValue), w.fresnelRadiusM, 2,
            NumText::str(w.fresnelRadiusM, 1, 2, m_s) + " m");

        // The clearance by hand from the figures as written above.
        const Height ground = heightOf(w.groundM, m_s);
        const Height clutter = heightOf(w.clutterM, m_s);
        // The line of sight and the bulge with the decimals, from 2, that give the clearance.
        int written = 2;
        const auto clearanceWith = [&](int places) {
            return workingRounded(w.lineOfSightM, places) - ground.value
                - workingRounded(w.bulgeM, places) - clutter.value;
        };
        while (written < maxDecimals
            && !workingWithin(clearanceWith(written), workingRounded(w.clearanceM, 2), 2))
            ++written;
        const long double hand = clearanceWith(written);
        figure({ "Folga", "linha de visada − chão − curvatura − o que está lá", {},
                   { difference({ ground.text, n(w.bulgeM, written), clutter.text },
                       n(w.lineOfSightM, written)) },
                   {}, "m", {},
                   "no perfil: folga de " + NumText::str(w.clearanceM, 1, 2, m_s) + " m" },
            hand, w.clearanceM, 2, NumText::str(w.clearanceM, 1, 2, m_s) + " m");

        // The share with the decimals that put it on the verdict's side of 60 % and of 0 %, and
        // the clearance and the radius with those that give it.
        const long double share = static_cast<long double>(m_p.worstClearanceShare) * 100;
        const auto verdictHolds = [&](long double figure) {
            switch (m_p.verdict) {
            case PathVerdict::Clear:
                return figure >= 60;
            case PathVerdict::FresnelObstructed:
                return figure >= 0 && figure < 60;
            case PathVerdict::NoLineOfSight:
                break;
            }
            return figure < 0;
        };
        int shareDecimals = 0;
        int partsDecimals = 2;
        // For each count of share decimals, if the written share lies on the verdict's side, it
        // looks for decimals of clearance and radius whose quotient gives that share. Otherwise,
        // or with no match, it tries one more share decimal. Example: obstructed at 59.96 % fails
        // at 0 decimals (60) and at 1 (60.0), and holds at 2 (59.96).
        for (bool done = false; !done && shareDecimals <= 12;) {
            if (verdictHolds(workingRounded(share, shareDecimals))) {
                for (partsDecimals = 2; partsDecimals < maxDecimals; ++partsDecimals) {
                    const long double parts = workingRounded(w.clearanceM, partsDecimals)
                        / workingRounded(w.fresnelRadiusM, partsDecimals) * 100;
                    if (workingWithin(parts, workingRounded(share, shareDecimals), shareDecimals)) {
                        done = true;
                        break;
                    }
                }
            }
            if (!done)
                ++shareDecimals;
        }
        // When the search runs out, the share is written with 12 decimals, and partsDecimals is
        // left at maxDecimals.
        shareDecimals = std::min(shareDecimals, 12);
        const std::string shareText = n(share, shareDecimals);
        // The claims state the verdict's comparison on the written share, such as "59,96 < 60" and
        // "59,96 ≥ 0".
        std::vector<WorkingClaim> claims;
        if (m_p.verdict == PathVerdict::Clear)
            claims = { { shareText, Relation::GreaterOrEqual, "60" } };
        else if (m_p.verdict == PathVerdict::FresnelObstructed)
            claims = { { shareText, Relation::Less, "60" },
                { shareText, Relation::GreaterOrEqual, "0" } };
        else
            claims = { { shareText, Relation::Less, "0" } };
        worked(
            { "Parte da 1ª zona livre", "folga ÷ raio × 100", {},
                { n(w.clearanceM, partsDecimals) + " ÷ " + n(w.fresnelRadiusM, partsDecimals)
                    + " × 100" },
                shareText, "%",
                "; livre a partir de 60 %, sem visada abaixo de 0 %: " + verdictText(m_p.verdict),
                {} },
            claims);
    }

    void Writer::clearingHeights()
    {
        // A clear path needs no raising, so no heights are worked.
        if (m_p.verdict == PathVerdict::Clear)
            return;
        const std::vector<ProfilePoint> &points = m_p.points;
        const double d = path();
        struct Kind
        {
            const char *label;
            // Raising both antennas by h lifts the line of sight by h everywhere. Raising A alone
            // lifts it by h·d2/d at a point, and B alone by h·d1/d. Example: a need of 2 m at d1 =
            // 3 km on a 10 km path asks A alone for 2·10/7 ≈ 2.86 m and B alone for 2·10/3 ≈ 6.67
            // m.
            int scale; // 0: as it is; 1: × d ÷ d2 (A alone); 2: × d ÷ d1 (B alone)
        };
        for (const Kind &kind :
            { Kind { "Subir as duas antenas", 0 }, Kind { "Subir só A (com B como está)", 1 },
                Kind { "Subir só B (com A como está)", 2 } }) {
            // The point that asks the most, as the profile finds it.
            std::size_t most = 1;
            double need = -HUGE_VAL;
            // The antennas' feet are left out, so d1 and d2 are never 0. Ties keep the first
            // point.
            for (std::size_t i = 1; i + 1 < points.size(); ++i) {
                const double d1 = fromA(points[i]);
                const double d2 = d - d1;
                const double here = 0.6 * points[i].fresnelRadiusM - points[i].clearanceM;
                const double asked = kind.scale == 0 ? here
                    : kind.scale == 1                ? here * d / d2
                                                     : here * d / d1;
                if (asked > need) {
                    need = asked;
                    most = i;
                }
            }
            const ProfilePoint &at = points[most];
            const long double d1 = fromA(at);
            // As the pages write it (raiseWrittenM): rounded up to the centimetre.
            const long double exactUp = raiseWrittenM(need);
            // The radius, the clearance and the distances with the decimals, and the need with
            // those, that round up to the same centimetre as the need itself.
            int m = 2;
            int q = 3;
            long double hand = 0;
            bool found = false;
            // m sets the decimals of the radius and the clearance, and q those of the written
            // need; the distances keep m_distanceDecimals. Each loop's increment runs once more
            // after `found` is set, which leaves both m and q one past the match; hence the
            // decrement below.
            for (m = 2; m < maxDecimals && !found; ++m) {
                const long double base =
                    0.6L * workingRounded(at.fresnelRadiusM, m) - workingRounded(at.clearanceM, m);
                const long double whole = workingRounded(d, m_distanceDecimals);
                const long double first = workingRounded(d1, m_distanceDecimals);
                hand = kind.scale == 0 ? base
                    : kind.scale == 1  ? base * whole / (whole - first)
                                       : base * whole / first;
                for (q = 3; q < maxDecimals && !found; ++q)
                    found = std::nearbyint(upToTheCentimetre(hand, q) * 100)
                        == std::nearbyint(exactUp * 100);
            }
            if (found) {
                --m;
                --q;
            } else {
                m = maxDecimals - 1;
                q = maxDecimals - 1;
            }
            const std::string six = n(0.6L, 1);
            std::string step =
                six + " × " + n(at.fresnelRadiusM, m) + " − " + parenthesized(n(at.clearanceM, m));
            const int dd = m_distanceDecimals;
            const std::string whole = n(d, dd);
            const std::string first = n(workingRounded(d1, dd), dd);
            const std::string second = n(workingRounded(d, dd) - workingRounded(d1, dd), dd);
            if (kind.scale == 1)
                step = "(" + step + ") × " + whole + " ÷ " + second;
            else if (kind.scale == 2)
                step = "(" + step + ") × " + whole + " ÷ " + first;
            const std::string needText = n(hand, q);
            // Once the search matches, the written need rounds up to the same centimetre as the
            // program's height.
            const std::string upText = n(upToTheCentimetre(hand, q), 2);
            const std::string base = six + " × raio − folga";
            const std::string formula = kind.scale == 0 ? base
                : kind.scale == 1                       ? "(" + base + ") × d ÷ d2"
                                                        : "(" + base + ") × d ÷ d1";
            worked({ kind.label, formula + ", no ponto que mais pede, a " + km(at) + " km de A", {},
                       { step }, needText, "m",
                       "; arredondada para cima, ao centímetro, para que livre os 60 %: " + upText
                           + " m",
                       {} },
                { { needText, Relation::RoundsUpTo, upText } });
        }
        // The program's own heights follow the three worked ones, for comparison.
        note("Alturas no perfil: " + clearingHeightsText(m_p, m_s));
    }

    void Writer::lossLine(long double nu, const std::string &nuText)
    {
        const std::string cell = NumText::str(m_p.diffractionLossDb, 1, 2, m_s) + " dB";
        // At or below −0.78 the loss is 0 dB. The line states this with a claim that ν ≤ −0,78.
        if (!(nu > lossFromNu)) {
            const std::string edge = n(lossFromNu, 2);
            note("J(ν): com ν = " + nuText + ", de " + edge
                    + " para baixo, o obstáculo não tira nada: 0 dB (no perfil: " + cell + ")",
                { { nuText, Relation::LessOrEqual, edge } });
            return;
        }
        // ν − 0.1 is written once and used in both places in the formula.
        const std::string nu1 = parenthesized(nuText) + " − " + n(0.1L, 1);
        figure({ "Perda por obstáculos, J(ν)",
                   n(6.9L, 1) + " + 20 × log10(√((ν − " + n(0.1L, 1) + ")^2 + 1) + ν − "
                       + n(0.1L, 1) + "), para ν acima de " + n(lossFromNu, 2),
                   {}, { n(6.9L, 1) + " + 20 × log10(√((" + nu1 + ")^2 + 1) + " + nu1 + ")" }, {},
                   "dB", {}, "no perfil: " + cell },
            lossOf(nu), m_p.diffractionLossDb, 2, cell);
    }

    void Writer::lossWithSight()
    {
        const ProfilePoint &w = m_p.points[m_p.worst];
        // h is minus the clearance, so a clearance of 3 m gives h = −3 m and a negative ν. The
        // distances keep the decimals worstPoint chose.
        const int m = m_distanceDecimals;
        const long double x = workingRounded(fromA(w), m);
        const long double all = workingRounded(path(), m);
        const long double programNu = m_p.knifeEdgeNu;
        const long double programLoss = m_p.diffractionLossDb;
        // h's decimals and ν's at which ν falls on J's side of −0,78 as the profile's does, and
        // gives its loss.
        int hd = 2;
        int nd = 3;
        bool found = false;
        // Looks for the fewest decimals, h's from 2 and ν's from 3, that put the written ν on the
        // same side of −0.78 as the program's ν and, above it, give the program's loss at two
        // decimals. The same one-past exit as in clearingHeights needs the decrement. The fallback
        // is 4 and 6 decimals.
        for (hd = 2; hd < maxDecimals && !found; ++hd) {
            const long double h = workingRounded(-static_cast<long double>(w.clearanceM), hd);
            const long double nu = h * std::sqrt(2 * all / (m_lambda * x * (all - x)));
            for (nd = 3; nd < maxDecimals && !found; ++nd) {
                const long double written = workingRounded(nu, nd);
                found = (written > lossFromNu) == (programNu > lossFromNu)
                    && (!(programNu > lossFromNu)
                        || workingWithin(lossOf(written), workingRounded(programLoss, 2), 2));
            }
        }
        if (found) {
            --hd;
            --nd;
        } else {
            hd = 4;
            nd = 6;
        }
        const long double h = workingRounded(-static_cast<long double>(w.clearanceM), hd);
        const std::string hText = n(h, hd);
        const std::string x1 = n(x, m);
        const std::string x2 = n(all - x, m);
        const std::string d = n(all, m);
        const long double nu = h * std::sqrt(2 * all / (m_lambda * x * (all - x)));
        const std::string nuText = n(nu, nd);
        note(
            "Perda por obstáculos (Bullington, ITU-R P.526): com visada, o obstáculo equivalente é "
            "o pior ponto, e h, a sua altura sobre a linha de visada, é menos a folga");
        worked({ "ν do pior ponto", "h × √(2 × d ÷ (λ × d1 × d2))", "h = " + hText + " m",
            { parenthesized(hText) + " × √(2 × " + d + " ÷ (" + m_lambdaText + " × " + x1 + " × "
                + x2 + "))" },
            nuText, "", {}, {} });
        // The rounded ν is passed on, so the loss is worked from the figure as written.
        lossLine(workingRounded(nu, nd), nuText);
    }

    void Writer::lossBeyondSight()
    {
        const std::vector<ProfilePoint> &points = m_p.points;
        const double d = path();
        // The line of sight at each foot is that antenna's top.
        const double topA = points.front().lineOfSightM;
        const double topB = points.back().lineOfSightM;
        // The steepest slopes from each top over the obstacles, as the profile finds them.
        std::size_t fromA = 1;
        std::size_t fromB = 1;
        double slopeA = -HUGE_VAL;
        double slopeB = -HUGE_VAL;
        // For each point between the feet, the obstacle is ground plus bulge plus clutter. Its
        // slope seen from A's top is taken over d1 and from B's top over d2. The steepest on each
        // side is kept, ties going to the first.
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const ProfilePoint &p = points[i];
            const double d1 = this->fromA(p);
            const double d2 = d - d1;
            const double obstacle = p.groundM + p.bulgeM + p.clutterM;
            if ((obstacle - topA) / d1 > slopeA) {
                slopeA = (obstacle - topA) / d1;
                fromA = i;
            }
            if ((obstacle - topB) / d2 > slopeB) {
                slopeB = (obstacle - topB) / d2;
                fromB = i;
            }
        }
        const int m = m_distanceDecimals;
        const long double all = workingRounded(d, m);
        struct Slope
        {
            std::string step;
            long double value;
        };
        const auto slopeOf = [&](std::size_t i, bool seenFromA, int figures) {
            const ProfilePoint &p = points[i];
            const Height ground = heightOf(p.groundM, m_s);
            const Height clutter = heightOf(p.clutterM, m_s);
            // A larger count of figures also writes the bulge more finely, never below two
            // decimals.
            const int bulgeDecimals = std::max(2, figures - 3);
            const long double bulge = workingRounded(p.bulgeM, bulgeDecimals);
            const long double first = workingRounded(this->fromA(p), m);
            const long double span = seenFromA ? first : all - first;
            const Height &top = seenFromA ? m_topA : m_topB;
            return Slope { "(" + ground.text + " + " + n(p.bulgeM, bulgeDecimals) + " + "
                    + parenthesized(clutter.text) + " − " + parenthesized(top.text) + ") ÷ "
                    + n(span, m),
                (ground.value + bulge + clutter.value - top.value) / span };
        };
        struct Chain
        {
            Slope a, b;
            std::string aText, bText, xText, hText, nuText;
            long double x = 0, h = 0, nu = 0;
        };
        const auto chainOf = [&](int figures) {
            Chain c;
            c.a = slopeOf(fromA, true, figures);
            c.b = slopeOf(fromB, false, figures);
            // Rounds each intermediate figure to `figures` significant figures and carries the
            // rounded value on, so every written step follows from the one before.
            const auto carry = [&](long double value, std::string &text) {
                const int decimals = decimalsFor(std::fabs(value), figures);
                text = n(value, decimals);
                return workingRounded(value, decimals);
            };
            const long double sa = carry(c.a.value, c.aText);
            const long double sb = carry(c.b.value, c.bText);
            // Where the two rays cross: topA + sa·x = topB + sb·(d − x), which gives x = (topB −
            // topA + sb·d) ÷ (sa + sb).
            c.x = carry((m_topB.value - m_topA.value + sb * all) / (sa + sb), c.xText);
            // The crossing's height above the straight line between the tops, at x.
            c.h = carry(
                m_topA.value + sa * c.x - (m_topA.value * (all - c.x) + m_topB.value * c.x) / all,
                c.hText);
            const long double span = c.x * (all - c.x);
            // When x falls outside the path, ν is 0 and its text stays empty. The search below
            // refuses such a chain.
            c.nu = span > 0 ? carry(c.h * std::sqrt(2 * all / (m_lambda * span)), c.nuText) : 0;
            return c;
        };
        const long double programNu = m_p.knifeEdgeNu;
        int figures = 6;
        Chain c = chainOf(figures);
        // Tries 6 to 15 figures and stops at the first chain that keeps x inside the path, puts ν
        // on the program's side of −0.78 and, above it, gives its loss. Without a stop, the chain
        // for 15 figures is used.
        for (; figures < 15; c = chainOf(++figures)) {
            if (c.x * (all - c.x) > 0 && (c.nu > lossFromNu) == (programNu > lossFromNu)
                && (!(programNu > lossFromNu)
                    || workingWithin(lossOf(c.nu), workingRounded(m_p.diffractionLossDb, 2), 2)))
                break;
        }
        // If the crossing still lies outside the path, the loss is worked instead as with a line
        // of sight, from the worst point.
        if (!(c.x * (all - c.x) > 0)) {
            lossWithSight();
            return;
        }
        note("Perda por obstáculos (Bullington, ITU-R P.526): sem visada, o obstáculo equivalente "
             "fica onde se cruzam as retas mais inclinadas que partem do topo de cada antena e "
             "passam pelos obstáculos");
        worked({ "Inclinação vista de A, a maior, no ponto a " + km(points[fromA]) + " km",
            "(chão + curvatura + o que está lá − topo de A) ÷ d1", {}, { c.a.step }, c.aText, "m/m",
            {}, {} });
        worked({ "Inclinação vista de B, a maior, no ponto a " + km(points[fromB]) + " km",
            "(chão + curvatura + o que está lá − topo de B) ÷ d2", {}, { c.b.step }, c.bText, "m/m",
            {}, {} });
        const std::string d1 = n(all, m);
        worked({ "Distância de A ao obstáculo equivalente",
            "(topo de B − topo de A + inclinação de B × d) ÷ (inclinação de A + inclinação de B)",
            {},
            { "(" + m_topB.text + " − " + parenthesized(m_topA.text) + " + "
                + parenthesized(c.bText) + " × " + d1 + ") ÷ (" + c.aText + " + "
                + parenthesized(c.bText) + ")" },
            c.xText, "m", {}, {} });
        worked({ "Altura h do obstáculo equivalente sobre a linha entre os topos",
            "topo de A + inclinação de A × x − (topo de A × (d − x) + topo de B × x) ÷ d", {},
            { m_topA.text + " + " + parenthesized(c.aText) + " × " + c.xText + " − ("
                + parenthesized(m_topA.text) + " × (" + d1 + " − " + c.xText + ") + "
                + parenthesized(m_topB.text) + " × " + c.xText + ") ÷ " + d1 },
            c.hText, "m", {}, {} });
        worked({ "ν do obstáculo equivalente", "h × √(2 × d ÷ (λ × x × (d − x)))", {},
            { parenthesized(c.hText) + " × √(2 × " + d1 + " ÷ (" + m_lambdaText + " × " + c.xText
                + " × (" + d1 + " − " + c.xText + ")))" },
            c.nuText, "", {}, {} });
        lossLine(c.nu, c.nuText);
    }

    void Writer::obstacleLoss()
    {
        // Chooses the construction by the verdict, so an obstructed zone still takes the worst
        // point as the knife edge.
        if (m_p.verdict == PathVerdict::NoLineOfSight)
            lossBeyondSight();
        else
            lossWithSight();
    }

    void Writer::elevation(const char *from, const char *to, const Height &fromTop,
        const Height &toTop, double program)
    {
        const std::string cell = NumText::str(program, 1, 2, m_s) + "°";
        const long double k = refractionFactor(m_traced.request.inputs.refraction);
        const long double radius = k * profileEarthRadiusM;
        const long double d = workingRounded(path(), m_distanceDecimals);
        const std::string dText = n(d, m_distanceDecimals);
        // With θ = d ÷ (k·R), the other top lies at (kR + top)·sin θ across. Its rise, (kR +
        // top_to)·cos θ − (kR + top_from), is rewritten through 1 − cos θ = 2·sin²(θ/2). The angle
        // is atan(up ÷ across).
        const long double across = (radius + toTop.value) * std::sin(d / radius);
        const std::string label =
            std::string("Ângulo de elevação em ") + from + " (para " + to + ")";
        // Once θ reaches π, sin θ is no longer positive, and the angle is not worked by hand.
        if (!(across > 0)) {
            note(label
                + ": o caminho dá mais de meia volta na Terra de raio k × R, e não se conta "
                  "à mão (no perfil: "
                + cell + ")");
            return;
        }
        const long double up = toTop.value - fromTop.value
            - 2 * (radius + toTop.value) * std::pow(std::sin(d / (2 * radius)), 2);
        const std::string kr = m_kText + " × 6371000";
        figure({ label,
                   std::string("atan((topo de ") + to + " − topo de " + from
                       + " − 2 × (k × R + topo de " + to
                       + ") × sin(d ÷ (2 × k × R))^2) ÷ ((k × R + topo de " + to
                       + ") × sin(d ÷ (k × R)))) × 180 ÷ π, em graus",
                   {},
                   { "atan((" + toTop.text + " − " + parenthesized(fromTop.text) + " − 2 × (" + kr
                       + " + " + parenthesized(toTop.text) + ") × sin(" + dText + " ÷ (2 × " + kr
                       + "))^2) ÷ ((" + kr + " + " + parenthesized(toTop.text) + ") × sin(" + dText
                       + " ÷ (" + kr + ")))) × 180 ÷ π" },
                   {}, "°", {}, "no perfil: " + cell },
            std::atan(up / across) * 180 / std::numbers::pi_v<long double>, program, 2, cell);
    }

    WorkingSection Writer::section()
    {
        WorkingSection section { "Perfil traçado", {} };
        const std::vector<ProfilePoint> &points = m_p.points;
        if (!finite(m_p)) {
            // A profile whose ground held a figure that is not a number has none to work with.
            section.lines.push_back(noteLine("O perfil tem alturas que não são números: não há "
                                             "conta a fazer com ele."));
            return section;
        }
        // The working needs a worst point strictly between the feet, a frequency above 0 and a
        // path longer than 0.
        if (points.size() < 3 || m_p.worst == 0 || m_p.worst + 1 >= points.size()
            || !(m_traced.frequencyGhz > 0) || !(path() > 0)) {
            section.lines.push_back(
                noteLine("O perfil não tem pontos entre as antenas: não há pior ponto."));
            return section;
        }
        // The tops must come before worstPoint, which uses them in the line of sight, and
        // worstPoint before the steps that reuse its decimals and λ.
        m_kText = factorExpression(m_traced.request.inputs.refraction);
        m_topA = topOf(points.front(), m_traced.request.inputs.siteA.antennaHeight, "A");
        m_topB = topOf(points.back(), m_traced.request.inputs.siteB.antennaHeight, "B");
        worstPoint();
        clearingHeights();
        obstacleLoss();
        elevation("A", "B", m_topA, m_topB, m_p.elevationAtADeg);
        elevation("B", "A", m_topB, m_topA, m_p.elevationAtBDeg);
        section.lines = std::move(m_lines);
        return section;
    }

} // namespace

WorkingSection profileWorking(const TracedProfile &traced, char separator)
{
    // A fresh Writer for each call, so no lines carry over between profiles.
    return Writer(traced, separator).section();
}

} // namespace Link
