/*
 * Turns typed or pasted text into profile samples and lays those samples along a path.
 * readProfileTable splits the text into lines and fields, skips blank lines and a first line with
 * no digit, parses each row through rowError, then checks the row's distance order and height
 * ranges. It stops at the first bad row and names it by its line. groundFromTable then builds an
 * even grid from A to the path's end, slots the typed points into it and interpolates the ground
 * between them through groundAt, whose cursor only moves forward. groundWithTable instead keeps a
 * model's ground and adds the rows' clutter to it. Both merges walk the table with a single index
 * kept in step with their output, so the table must rise in distance, as readProfileTable returns
 * it.
 */
#include "link/ground/profiletable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "link/ground/sites.h"
#include "numtext/numtext.h"
#include "numtext/quote.h"

namespace Link {

namespace {

    // The ranges and the row cap that readProfileTable enforces. Its error texts spell out -500,
    // 9000 and 1000 m, so changing a limit here also means changing that wording.
    constexpr std::size_t mostRows = 10000;
    constexpr double lowestGroundM = -500;
    constexpr double highestGroundM = 9000;
    constexpr double highestClutterM = 1000;
    // A row at the path's end as the distance box shows it, three decimals, lies on the path.
    constexpr double endToleranceKm = 0.0005;
    // The grid spacing for groundFromTable. mostGridPoints makes long paths space their points
    // more widely: a 200 km path would want 20000 intervals but gets 9999.
    constexpr double groundStepM = 10;
    constexpr std::size_t mostGridPoints = 10000;
    // Two distances closer than this are one point.
    constexpr double sameDistanceKm = 1e-6;

    // Shown after the field count when a row has more than three fields.
    constexpr std::string_view rowContents =
        "cada linha leva distância (km), terreno (m) e, se houver, obstáculo (m)";

    // Rows are counted from 1 over every line, blank ones included, because readProfileTable
    // passes i + 1.
    std::string rowText(std::size_t row)
    {
        return "a linha " + std::to_string(row);
    }

    std::string inRow(std::size_t row)
    {
        return "na linha " + std::to_string(row) + ", ";
    }

    // The text's lines, ended by LF, CR LF or CR.
    std::vector<std::string_view> linesOf(std::string_view text)
    {
        // A CR followed by an LF is skipped as one break, so CR LF text gives no empty lines
        // between rows. A last line without a break is still kept, and a trailing break adds no
        // empty line: "1;2\r\n3;4\r\n" gives two lines.
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n' && text[i] != '\r')
                continue;
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }

    // Only spaces are trimmed, since tabs are separators. Quotes are dropped only when both ends
    // carry one after trimming, and spaces inside them stay. A field of spaces alone comes back
    // empty.
    std::string_view trimmed(std::string_view field)
    {
        const std::size_t first = field.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return {};
        field = field.substr(first, field.find_last_not_of(' ') - first + 1);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        return field;
    }

    // The line's fields, trimmed, without the empty ones at its end.
    std::vector<std::string_view> fieldsOf(std::string_view line, char separator)
    {
        // The comma separates fields only when the decimal separator is the point. Otherwise
        // "1,5;200" would split into three fields instead of "1,5" and "200".
        const std::string_view separators = separator == '.' ? "\t;," : "\t;";
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (true) {
            // At the line's end find_first_of gives npos, and substr with a length of npos − start
            // takes the rest of the line.
            const std::size_t end = line.find_first_of(separators, start);
            fields.push_back(trimmed(line.substr(start, end - start)));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // "1;200;;" counts as two fields. An empty field in the middle is kept, so that rowError
        // can report it.
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        return fields;
    }

    // A parse failure becomes nullopt, so that rowError can quote the offending field.
    std::optional<double> numberOf(std::string_view field, char separator)
    {
        try {
            return NumText::strToFloat(field, separator);
        } catch (const NumText::Error &) {
            return std::nullopt;
        }
    }

    // The checks run in order: a single field (no separator found), more than three fields, an
    // empty field, a field that is not a number. On success `numbers` holds two or three values,
    // which readProfileTable indexes without checking again. `numbers` is cleared and reused from
    // row to row.
    std::optional<std::string> rowError(const std::vector<std::string_view> &fields,
        std::size_t row, char separator, std::vector<double> &numbers)
    {
        if (fields.size() == 1)
            return rowText(row) + " não traz os números separados por "
                + (separator == '.' ? "tabulação, ponto e vírgula ou vírgula"
                                    : "tabulação ou ponto e vírgula");
        if (fields.size() > 3)
            return rowText(row) + " traz " + std::to_string(fields.size()) + " campos; "
                + std::string(rowContents);
        numbers.clear();
        for (const std::string_view field : fields) {
            if (field.empty())
                return rowText(row) + " tem um campo vazio";
            const std::optional<double> number = numberOf(field, separator);
            if (!number)
                return inRow(row) + NumText::quoted(field) + " não é um número";
            numbers.push_back(*number);
        }
        return std::nullopt;
    }

    // Linear interpolation: a share of 0 gives `from` and a share of 1 gives `to`.
    double between(double from, double to, double share)
    {
        return from + (to - from) * share;
    }

    // The table's ground at `km`: straight between the typed points around it, held beyond the
    // first and the last. Nothing stands there: what a row puts stands at that row's distance
    // alone. `next` is the first typed point beyond the last distance asked for; distances are
    // asked in rising order.
    ProfileSample groundAt(const std::vector<ProfileSample> &table, double km, std::size_t &next)
    {
        // Moves `next` past every typed point at or before km. Because callers ask in rising
        // order, `next` never goes back, and a whole grid costs one pass over the table. When km
        // equals a typed distance, that point becomes `before` with share 0.
        while (next < table.size() && table[next].distanceKm <= km)
            ++next;
        if (table.empty())
            return { km, 0, 0 };
        if (next == 0)
            return { km, table.front().groundM, 0 };
        if (next == table.size())
            return { km, table.back().groundM, 0 };
        const ProfileSample &before = table[next - 1];
        const ProfileSample &after = table[next];
        // The table's distances strictly rise, so the divisor is above 0. Example: before at 1 km
        // and 100 m, after at 3 km and 140 m; km = 2 gives share 0.5 and 120 m.
        const double share = (km - before.distanceKm) / (after.distanceKm - before.distanceKm);
        return { km, between(before.groundM, after.groundM, share), 0 };
    }

} // namespace

std::variant<std::vector<ProfileSample>, TableError> readProfileTable(
    std::string_view text, char separator, double pathKm)
{
    std::vector<ProfileSample> samples;
    bool headerPossible = true;
    std::size_t previousRow = 0;
    std::vector<double> numbers;
    const std::vector<std::string_view> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t row = i + 1;
        const std::vector<std::string_view> fields = fieldsOf(lines[i], separator);
        if (fields.empty())
            continue;
        // Only the first non-blank line can be a header, and only if it has no digit anywhere,
        // such as "distância;terreno". A first line like "km 1" goes on to rowError and fails
        // there.
        if (std::exchange(headerPossible, false)
            && lines[i].find_first_of("0123456789") == std::string_view::npos)
            continue;
        // The check runs before the row is read, so exactly 10000 rows pass and the 10001st is the
        // one refused.
        if (samples.size() == mostRows)
            return TableError { "a tabela passa de " + std::to_string(mostRows) + " pontos" };
        if (auto error = rowError(fields, row, separator, numbers))
            return TableError { std::move(*error) };

        // rowError guarantees two or three numbers here. A missing third field means nothing
        // stands at that distance.
        ProfileSample sample { numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0 };
        if (sample.distanceKm < 0)
            return TableError { inRow(row) + "a distância é negativa" };
        // A row up to half a metre beyond the path is taken and clamped to pathKm. Example: a path
        // of 12.3456 km shows in the box as 12.346; a row typed at 12.346 is 0.0004 km beyond and
        // becomes 12.3456.
        if (sample.distanceKm > pathKm + endToleranceKm)
            return TableError { inRow(row) + "a distância passa do fim do caminho, "
                + distanceText(pathKm, separator) + " km" };
        sample.distanceKm = std::min(sample.distanceKm, pathKm);
        // Equal distances are refused as well. Two rows that both clamp to pathKm fail here on the
        // second one.
        if (!samples.empty() && !(sample.distanceKm > samples.back().distanceKm))
            return TableError { inRow(row) + "a distância não passa a da linha "
                + std::to_string(previousRow) + "; as distâncias crescem de A para B" };
        // The ranges are written negated, so a value that compares false, such as NaN, fails the
        // check too.
        if (!(sample.groundM >= lowestGroundM && sample.groundM <= highestGroundM))
            return TableError { inRow(row) + "o terreno fica fora de -500 a 9000 m" };
        if (!(sample.clutterM >= 0 && sample.clutterM <= highestClutterM))
            return TableError { inRow(row) + "o obstáculo fica fora de 0 a 1000 m" };
        samples.push_back(sample);
        previousRow = row;
    }
    // A text holding only blank lines, or only a header, ends here.
    if (samples.empty())
        return TableError { "a tabela não traz nenhum ponto" };
    return samples;
}

std::vector<ProfileSample> groundFromTable(
    const std::vector<ProfileSample> &table, double distanceKm)
{
    std::vector<ProfileSample> samples;
    // The negated test also returns nothing for NaN.
    if (!(distanceKm > 0))
        return samples;
    // A path of a whole number of steps takes that many, whatever the rounding.
    const double wanted = std::ceil(distanceKm * 1000 / groundStepM - 1e-9);
    // The comparison is made in double before the cast, so a huge distance cannot overflow the
    // size_t conversion. At least one interval keeps both A and B in the result.
    const std::size_t intervals = wanted >= static_cast<double>(mostGridPoints - 1)
        ? mostGridPoints - 1
        : std::max<std::size_t>(1, static_cast<std::size_t>(wanted));
    samples.reserve(intervals + 1 + table.size());

    std::size_t next = 0; // for groundAt
    std::size_t typed = 0; // the next typed point to place
    // Rows at distance 0 are not placed. A's foot is the grid's first sample, whose ground
    // groundAt takes from such a row with share 0. Its clutter is not carried over, since A's foot
    // holds the mast.
    while (typed < table.size() && !(table[typed].distanceKm > 0))
        ++typed;
    for (std::size_t i = 0; i <= intervals; ++i) {
        // The last grid point takes distanceKm itself, so B's foot sits at exactly the path's
        // length and not at a product that may round off.
        const double km = i == intervals
            ? distanceKm
            : distanceKm * static_cast<double>(i) / static_cast<double>(intervals);
        // Typed points lying clearly before this grid point go in as typed, with their own ground
        // and clutter.
        for (; typed < table.size() && table[typed].distanceKm < km - sameDistanceKm; ++typed)
            samples.push_back(table[typed]);
        // Not before km less the tolerance, so within it when not beyond km plus it: a point
        // just outside both by rounding would otherwise come after the next sample.
        if (typed < table.size() && table[typed].distanceKm <= km + sameDistanceKm) {
            // The typed point takes this grid point's place, and its distance snaps to km. This
            // keeps samples from lying closer than the tolerance, and a row at the path's end
            // becomes B's foot. `next` is left behind here; groundAt catches it up on its next
            // call.
            samples.push_back(table[typed++]);
            samples.back().distanceKm = km;
            continue;
        }
        samples.push_back(groundAt(table, km, next));
    }
    return samples;
}

std::vector<ProfileSample> groundWithTable(
    const std::vector<ProfileSample> &model, const std::vector<ProfileSample> &table)
{
    // Before each model sample come the typed points lying more than the tolerance before it, with
    // their ground interpolated between the previous model sample and this one. Typed points ahead
    // of the first model sample are passed over by the i == 0 check, and those beyond the last are
    // never reached.
    std::vector<ProfileSample> samples;
    samples.reserve(model.size() + table.size());
    std::size_t typed = 0;
    for (std::size_t i = 0; i < model.size(); ++i) {
        for (;
             typed < table.size() && table[typed].distanceKm < model[i].distanceKm - sameDistanceKm;
             ++typed) {
            if (i == 0)
                continue;
            const ProfileSample &before = model[i - 1];
            const ProfileSample &after = model[i];
            const double share = (table[typed].distanceKm - before.distanceKm)
                / (after.distanceKm - before.distanceKm);
            samples.push_back({ table[typed].distanceKm,
                between(before.groundM, after.groundM, share), table[typed].clutterM });
        }
        ProfileSample sample = model[i];
        // Typed points within the tolerance of a model sample put their clutter on it. When
        // several fall there, the last one's clutter wins.
        for (; typed < table.size()
             && table[typed].distanceKm <= model[i].distanceKm + sameDistanceKm;
             ++typed)
            sample.clutterM = table[typed].clutterM;
        samples.push_back(sample);
    }
    return samples;
}

} // namespace Link
