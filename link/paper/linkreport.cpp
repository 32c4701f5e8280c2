/*
 * Draws a computed radio link as printable pages and saves them as a PDF. `PageWriter` keeps a
 * vertical cursor in points over one page and turns point sizes into device pixels, so every
 * section is written top to bottom with `text`, `line` and `paragraph` calls that only `line`,
 * `skip`, `rule`, `heading` and `paragraph` move down. `reportPageOf` and `reliabilityPageOf`
 * gather the text and chart callbacks into a `ReportPage`. `drawReportPage` then draws the main
 * page, then the profile, year and working pages in that order, each after `newPage`.
 * `writeReportPdf` sets up an A4 `QPdfWriter` on the file's device and hands it to the drawing
 * function.
 */
#include "link/paper/linkreport.h"

#include <optional>
#include <utility>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include "link/paper/bandcolour.h"
#include "link/paper/chartpainter.h"
#include "link/paper/profilechart.h"
#include "platform/files.h"
#include "platform/text.h"

namespace Link {

namespace {

    // Lays the page out top to bottom in points (1/72 inch), whatever the device's resolution.
    class PageWriter
    {
    public:
        // Builds a fresh cursor at the top of the current page; at 600 dpi `m_scale` is 600 / 72 ≈
        // 8.33 device pixels per point.
        PageWriter(QPagedPaintDevice &device, QPainter &painter)
            : m_painter(painter)
            , m_scale(device.logicalDpiY() / 72.0)
        {
            // The painter's origin is the corner of the printable area.
            const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
            // Width and bottom are stored in points, so layout code never sees the device's
            // resolution.
            m_width = area.width() / m_scale;
            m_bottom = area.height() / m_scale;
        }

        double y() const { return m_y; }
        double bottom() const { return m_bottom; }
        double left() const { return m_left; }
        double width() const { return m_width; }
        void skip(double points) { m_y += points; }

        // One line of text at `x` points from the left edge of the printable area, elided to
        // `width` points; the cursor does not move.
        void text(double x, double width, const QString &text, double size, bool bold = false,
            Qt::Alignment align = Qt::AlignLeft, const QColor &colour = Qt::black)
        {
            // The elision width and the drawing box are both turned into device pixels with
            // `points`, and the text is measured with the device's metrics, so text that is elided
            // fits what is printed.
            const QFont f = font(size, bold);
            m_painter.setFont(f);
            m_painter.setPen(colour);
            const QFontMetricsF metrics(f, m_painter.device());
            const QString shown =
                metrics.elidedText(text, Qt::ElideRight, points(width), Qt::TextSingleLine);
            // The box is one line high (size × 1.3 points) and the text is centred in it; for 9 pt
            // text that is 11.7 points, or about 97.5 pixels at 600 dpi.
            m_painter.drawText(rect(m_left + x, m_y, width, size * 1.3),
                static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        }

        void line(double size) { m_y += lineHeight(size); }
        static double lineHeight(double size) { return size * 1.3; }

        // Text over as many lines as it takes within `width` points, broken between words; a line
        // after the first is indented by `indent` points. The cursor moves past it.
        void paragraph(double width, const QString &text, double size, double indent = 12)
        {
            // The first line starts at 0 and has the whole width. Later lines start at `indent`
            // and are narrower by the same amount, matching what `wrapped` measured them against.
            const QStringList lines = wrapped(width, text, size, indent);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const double x = i == 0 ? 0 : indent;
                this->text(x, width - x, lines[i], size);
                this->line(size);
            }
        }

        // The lines `paragraph` writes the text over.
        QStringList wrapped(double width, const QString &text, double size, double indent) const
        {
            // Words are split on single spaces and added greedily while the line still fits. A
            // line breaks only when it already holds a word, so a word wider than the width still
            // gets a line of its own and is elided when drawn. Empty text gives one empty line, so
            // `paragraph` still moves one line down.
            const QFontMetricsF metrics(font(size, false), m_painter.device());
            QStringList lines;
            QString line;
            double x = 0;
            for (const QString &word : text.split(QLatin1Char(' '))) {
                const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (!line.isEmpty() && metrics.horizontalAdvance(longer) > points(width - x)) {
                    lines << line;
                    x = indent;
                    line = word;
                } else {
                    line = longer;
                }
            }
            lines << line;
            return lines;
        }

        void rule()
        {
            // A half-point grey line across the whole width; the cursor then drops 6 points so the
            // following text clears it.
            m_painter.setPen(QPen(QColor(128, 128, 128), points(0.5)));
            m_painter.drawLine(QPointF(points(m_left), points(m_y)),
                QPointF(points(m_left + m_width), points(m_y)));
            m_y += 6;
        }

        void heading(const QString &title)
        {
            // A heading takes 6 + 15.6 (a 12 pt line) + 6 (the rule) = 27.6 points of the page.
            m_y += 6;
            text(0, m_width, title, 12, true);
            line(12);
            rule();
        }

        // A box twice as wide as `size` and `size` tall, a quarter of `size` below the cursor so
        // it sits inside a text line of that size. The brush is reset afterwards so later
        // rectangles are not filled.
        void swatch(double x, double size, const QColor &colour)
        {
            m_painter.setPen(QPen(Qt::black, points(0.5)));
            m_painter.setBrush(colour);
            m_painter.drawRect(rect(m_left + x, m_y + size * 0.25, size * 2, size));
            m_painter.setBrush(Qt::NoBrush);
        }

        QRectF rect(double x, double y, double width, double height) const
        {
            return { points(x), points(y), points(width), points(height) };
        }
        double points(double value) const { return value * m_scale; }

    private:
        // Only the size and weight vary; the family with a sans-serif hint is shared by all text
        // on the page.
        QFont font(double size, bool bold) const
        {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setStyleHint(QFont::SansSerif);
            f.setPointSizeF(size);
            f.setBold(bold);
            return f;
        }

        // A reference, so a `PageWriter` cannot be reassigned; `drawWorkingPages` rebuilds it in a
        // `std::optional` for each page.
        QPainter &m_painter;
        double m_scale;
        // Stays 0: offsets are taken from the painter's origin at the printable area's corner.
        double m_left = 0;
        double m_width = 0;
        double m_bottom = 0;
        // The cursor, in points from the top of the printable area; set to 0 on construction, so
        // each new page starts at the top.
        double m_y = 0;
    };

    // Body text and captions are 9 pt; `captionWidth` is the left column of captions, in points,
    // that every value column starts after.
    constexpr double bodySize = 9;
    constexpr double captionWidth = 190;

    QString text(const std::string &utf8)
    {
        return Platform::fromStd(utf8);
    }

    void table(PageWriter &w, const std::vector<ReportRow> &rows)
    {
        // The two station columns share what the captions leave. With A4 and 15 mm margins the
        // width is about 510 points, so each column is (510 − 190) / 2 ≈ 160 points.
        const double column = (w.width() - captionWidth) / 2;
        w.text(captionWidth, column, QStringLiteral("Estação A"), bodySize, true);
        w.text(captionWidth + column, column, QStringLiteral("Estação B"), bodySize, true);
        w.line(bodySize);
        for (const ReportRow &row : rows) {
            // A heading row shows only its caption, in bold, and leaves both station cells empty.
            w.text(0, captionWidth, text(row.caption), bodySize, row.heading);
            if (!row.heading) {
                w.text(captionWidth, column - 6, text(row.stationA), bodySize);
                w.text(captionWidth + column, column - 6, text(row.stationB), bodySize);
            }
            w.line(bodySize);
        }
    }

    // The margin's band with its meaning, then the four bands the margin cells are painted in.
    void bands(PageWriter &w, MarginBand band)
    {
        // The link's own band comes first, with its swatch and meaning on one line. After it, all
        // of `marginBands` are listed two to a row.
        w.text(0, captionWidth, QStringLiteral("Faixa da margem:"), bodySize);
        w.swatch(captionWidth, bodySize, bandColour(band));
        w.text(captionWidth + 2.5 * bodySize, w.width() - captionWidth, text(bandMeaning(band)),
            bodySize);
        w.line(bodySize);
        const double column = (w.width() - captionWidth) / 2;
        for (std::size_t i = 0; i < marginBands.size(); ++i) {
            // Even indices go in the left value column, odd ones in the right; the cursor moves
            // down only after an odd index, so each pair shares a line.
            const double x = captionWidth + static_cast<double>(i % 2) * column;
            if (i == 0)
                w.text(0, captionWidth, QStringLiteral("Faixas:"), 8);
            w.swatch(x, 8, bandColour(marginBands[i]));
            w.text(x + 2.5 * 8, column - 2.5 * 8, text(bandMeaning(marginBands[i])), 8);
            if (i % 2 == 1)
                w.line(8);
        }
    }

    // A chart in the rest of the page, whose gaps and line widths are screen pixels: 96 to the
    // inch here too.
    void chartInRestOfPage(PageWriter &w, QPainter &painter,
        const std::function<void(QPainter &painter, const QRectF &area)> &drawChart)
    {
        // No callback, or 80 points or less left under the cursor, means no chart is drawn.
        if (!drawChart || w.bottom() - w.y() <= 80)
            return;
        w.skip(6);
        // One screen pixel is 72 / 96 = 0.75 points, so the area is given in screen pixels. E.g.
        // 300 points of room become a 400-pixel-high area, and the painter is scaled by 0.75 ×
        // 8.33 = 6.25 device pixels per screen pixel at 600 dpi.
        const double toScreen = 72.0 / 96.0;
        const QRectF area(w.left() / toScreen, w.y() / toScreen, w.width() / toScreen,
            (w.bottom() - w.y()) / toScreen);
        // Save and restore keep the scale and the chart's font from reaching text drawn after the
        // chart.
        painter.save();
        painter.scale(w.points(toScreen), w.points(toScreen));
        QFont font(QStringLiteral("Liberation Sans"));
        // A pixel size, so chart labels are 10 screen pixels, i.e. 7.5 points, under the scale.
        font.setPixelSize(10);
        painter.setFont(font);
        drawChart(painter, area);
        painter.restore();
    }

    // The first page: header, the link's inputs, the report's tables and band, the analysis lines,
    // and the level chart in whatever room is left.
    void draw(QPagedPaintDevice &device, QPainter &painter, const ReportPage &page)
    {
        const ReportText &t = page.text;
        PageWriter w(device, painter);
        w.text(0, w.width(), QStringLiteral("lumo"), 20, true);
        w.text(0, w.width(), page.date, bodySize, false, Qt::AlignRight);
        w.line(20);
        w.text(0, w.width(), QStringLiteral("Cálculo de enlace de rádio ponto a ponto"), 13);
        w.line(13);
        w.skip(4);
        w.rule();

        w.heading(QStringLiteral("Dados do enlace"));
        w.text(0, captionWidth, QStringLiteral("Distância em KM:"), bodySize);
        w.text(captionWidth, w.width() - captionWidth, text(t.distance), bodySize);
        w.line(bodySize);
        w.text(0, captionWidth, QStringLiteral("Frequência em GHz:"), bodySize);
        w.text(captionWidth, w.width() - captionWidth, text(t.frequency), bodySize);
        w.line(bodySize);
        w.skip(4);
        table(w, t.inputs);

        w.heading(QStringLiteral("Relatório"));
        table(w, t.stations);
        w.skip(4);
        // Link-wide rows have a single value, shown bold in the `stationA` field across the full
        // value width.
        for (const ReportRow &row : t.link) {
            w.text(0, captionWidth, text(row.caption), bodySize);
            w.text(captionWidth, w.width() - captionWidth, text(row.stationA), bodySize, true);
            w.line(bodySize);
        }
        bands(w, t.band);
        w.text(0, captionWidth, QStringLiteral("Taxa e sensibilidade:"), bodySize);
        w.text(captionWidth, w.width() - captionWidth, text(t.rate), bodySize);
        w.line(bodySize);

        w.heading(QStringLiteral("Análise"));
        for (const std::string &line : t.analysis) {
            w.text(0, w.width(), text(line), 8);
            w.line(8);
        }
        chartInRestOfPage(w, painter, page.drawChart);
    }

    // The profile's lines are wrapped paragraphs, so long lines break instead of being elided as
    // on the first page.
    void drawProfilePage(QPagedPaintDevice &device, QPainter &painter, const ReportPage &page)
    {
        PageWriter w(device, painter);
        w.text(0, w.width(), QStringLiteral("lumo"), 20, true);
        w.text(0, w.width(), page.date, bodySize, false, Qt::AlignRight);
        w.line(20);
        w.heading(QStringLiteral("Perfil do terreno"));
        for (const std::string &line : page.profile)
            w.paragraph(w.width(), text(line), bodySize);
        chartInRestOfPage(w, painter, page.drawProfile);
    }

    // The year's figures: each direction's table in small type, the causes taking the widest
    // column.
    void drawReliabilityPage(QPagedPaintDevice &device, QPainter &painter, const ReportPage &page)
    {
        // Callers reach this only when `reliability` is set; `drawReportPage` checks it first.
        const ReliabilityPage &r = *page.reliability;
        PageWriter w(device, painter);
        w.text(0, w.width(), QStringLiteral("lumo"), 20, true);
        w.text(0, w.width(), page.date, bodySize, false, Qt::AlignRight);
        w.line(20);
        w.heading(QStringLiteral("Disponibilidade ao longo do ano"));
        w.paragraph(w.width(), text(r.weather), bodySize);
        constexpr double size = 7;
        // The seven shares add up to 1, so the columns fill the width exactly. Each cell is drawn
        // 3 points narrower than its share to leave a gap before the next column.
        const std::array<double, 7> share { 0.16, 0.08, 0.08, 0.09, 0.11, 0.1, 0.38 };
        // The page's column names, shortened to fit the sheet's width; their units follow the
        // notes.
        const std::array<std::string, 7> headers { "Taxa", "Sens.", "Margem", "Alcance", "No ar",
            "Fora/ano", "Causas" };
        for (const AvailabilityTable &t : r.directions) {
            w.skip(6);
            w.text(0, w.width(), text(t.heading), bodySize, true);
            w.line(bodySize);
            // Takes both the header array and each table row; the cells pair with `share` by
            // position.
            const auto row = [&](const auto &cells, bool bold) {
                double x = 0;
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    const double width = share[c] * w.width();
                    w.text(x, width - 3, text(cells[c]), size, bold);
                    x += width;
                }
                w.line(size);
            };
            row(headers, true);
            for (const auto &cells : t.rows)
                row(cells, false);
            w.paragraph(w.width(), text(t.summary), size + 1);
        }
        w.skip(6);
        w.paragraph(w.width(),
            QStringLiteral(
                "Sens.: sensibilidade, em dBm; margem em dB; alcance sem folga, em km, no "
                "espaço livre; no ar: a parte do ano em que o enlace funciona; fora/ano: "
                "o tempo fora do ar num ano."),
            size + 1);
        for (const std::string &note : r.notes)
            w.paragraph(w.width(), text(note), size + 1);
    }

    // The working over as many pages as it takes, each headed as the others are. A worked line is
    // never cut across two pages, nor a section's title left at a page's foot without its first
    // line.
    bool drawWorkingPages(QPagedPaintDevice &device, QPainter &painter, const ReportPage &page)
    {
        // Empty until `startPage` makes the first page; each later page emplaces a new writer,
        // which resets the cursor to the top.
        std::optional<PageWriter> w;
        const auto startPage = [&](const QString &title) {
            // The first call also asks for a new page, since the earlier pages already used the
            // device's current one.
            if (!device.newPage())
                return false;
            w.emplace(device, painter);
            w->text(0, w->width(), QStringLiteral("lumo"), 20, true);
            w->text(0, w->width(), page.date, bodySize, false, Qt::AlignRight);
            w->line(20);
            w->heading(title);
            return true;
        };
        const QString continued = QStringLiteral("Memória de cálculo (continuação)");
        if (!startPage(QStringLiteral("Memória de cálculo")))
            return false;
        constexpr double titleSize = 10;
        constexpr double titleGap = 4;
        constexpr double indent = 12;
        // A line's height is its wrapped line count times 11.7 points, measured with the same
        // width and indent that `paragraph` will use.
        const auto height = [&w](const WorkingLine &line) {
            return static_cast<double>(
                       w->wrapped(w->width(), text(line.text), bodySize, indent).size())
                * PageWriter::lineHeight(bodySize);
        };
        for (const WorkingSection &section : page.working) {
            const double first = section.lines.empty() ? 0 : height(section.lines.front());
            // A section's title moves to a new page unless it fits together with its first line.
            // E.g. y 700, bottom 720, one-line first line: 700 + 4 + 13 + 11.7 = 728.7 > 720, so a
            // continuation page starts. A section with no lines only needs room for its title.
            if (w->y() + titleGap + PageWriter::lineHeight(titleSize) + first > w->bottom()
                && !startPage(continued))
                return false;
            w->skip(titleGap);
            w->text(0, w->width(), text(section.title), titleSize, true);
            w->line(titleSize);
            for (const WorkingLine &line : section.lines) {
                // A whole wrapped line is moved to the next page rather than split; a line taller
                // than a whole page is still drawn, over the bottom.
                if (w->y() + height(line) > w->bottom() && !startPage(continued))
                    return false;
                w->paragraph(w->width(), text(line.text), bodySize, indent);
            }
        }
        return true;
    }

} // namespace

ReliabilityPage reliabilityPageOf(const LinkAvailability &availability, const std::string &rainZone,
    bool withYear, char separator)
{
    // With `withYear` false, the weather line is replaced by a fixed notice. B's table comes
    // before A's.
    ReliabilityPage page;
    page.weather = withYear ? weatherLine(availability.weather, rainZone, separator)
                            : "A taxa de chuva não pôde ser lida: sem os números do ano.";
    page.directions = { availabilityTable(availability.atB, 'B', withYear, separator),
        availabilityTable(availability.atA, 'A', withYear, separator) };
    page.notes = { modelsLine(), standardReceiversLine() };
    return page;
}

ReportPage reportPageOf(const Computation &computation, const QString &date,
    const std::optional<TracedProfile> &profile, std::vector<WorkingSection> working)
{
    // Aggregate order: date, text, level chart, then empty profile, profile chart and year page,
    // and the working. The chart's lambda copies the analysis and separator, so it does not refer
    // back to `computation`.
    ReportPage page { date, reportText(computation),
        [analysis = computation.analysis, separator = computation.separator](QPainter &painter,
            const QRectF &area) { drawLevelChart(painter, area, analysis, separator); },
        {}, {}, {}, std::move(working) };
    // Without a traced profile, `profile` stays empty and `drawReportPage` adds no profile page.
    if (profile) {
        const GroundInputs &in = profile->request.inputs;
        const auto site = [](char letter, const SiteInputs &s) {
            return std::string("Estação ") + letter + ": latitude " + s.latitude + ", longitude "
                + s.longitude + ", antena a " + s.antennaHeight + " m do solo";
        };
        // The two site lines, built from the inputs as typed, come before the lines `profileLines`
        // gives.
        page.profile = { site('A', in.siteA), site('B', in.siteB) };
        for (const std::string &line : profileLines(*profile, computation, computation.separator))
            page.profile.push_back(line);
        page.drawProfile = [result = profile->result, separator = computation.separator](
                               QPainter &painter, const QRectF &area) {
            drawProfileChart(painter, area, result, separator, ProfileLegend::Full);
        };
    }
    return page;
}

bool drawReportPage(QPagedPaintDevice &device, const ReportPage &page)
{
    QPainter painter(&device);
    // An inactive painter means the device could not begin; nothing is drawn and false is
    // returned.
    if (!painter.isActive())
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    draw(device, painter, page);
    // Each later page follows a successful `newPage`; a failure stops at once with false, and the
    // painter's destructor ends painting.
    if (!page.profile.empty()) {
        if (!device.newPage())
            return false;
        drawProfilePage(device, painter, page);
    }
    if (page.reliability) {
        if (!device.newPage())
            return false;
        drawReliabilityPage(device, painter, page);
    }
    if (!page.working.empty() && !drawWorkingPages(device, painter, page))
        return false;
    // The result of ending the painter is the result of the whole drawing.
    return painter.end();
}

std::optional<FileError> writeReportPdf(
    const QString &path, const ReportPage &page, const DrawReportPage &draw)
{
    const std::optional<QString> failure = Platform::saveWhole(
        path,
        [&](QIODevice &device) {
            // The writer paints into the device `saveWhole` provides; the drawing function's
            // result tells `saveWhole` whether the page was drawn.
            QPdfWriter writer(&device);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            // At 600 dpi `PageWriter` uses 600 / 72 ≈ 8.33 pixels per point.
            writer.setResolution(600);
            writer.setTitle(QStringLiteral("lumo: cálculo de enlace"));
            writer.setCreator(QStringLiteral("lumo"));
            return draw(writer, page);
        },
        QStringLiteral("a página não pôde ser desenhada"));
    if (!failure)
        return std::nullopt;
    // The message names only the file's name, quoted, not its full path, followed by the failure's
    // text.
    return FileError { QStringLiteral("O PDF não foi salvo em %1: %2. Nada foi mudado no disco.")
                           .arg(Platform::quoted(QFileInfo(path).fileName()), *failure) };
}

} // namespace Link
