#pragma once

// The link on one A4 page, for the PDF export and the printer: the program's name and the date,
// every input as typed, the report as the window shows it (both station columns, the attenuation,
// the level, the margin with its colour and rate, their figures with a point) and the analysis
// page's figures and chart, all from one complete computation (reportPageOf), never from the
// window's boxes and labels. The profile traced, if any, follows on a page of its own, then the
// year's figures, and then the working of the computation ("Memória de cálculo",
// link/model/working.h), line for line as the window's page shows it, over as many pages as it
// takes. Every figure but the report's is written as its page on screen writes it, with the
// computation's separator. Drawing it is plain QPainter text and shapes, so the PDF holds vector
// text with its fonts embedded.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "link/format/linkfile.h"
#include "link/ground/profiletext.h"
#include "link/model/availabilitytext.h"
#include "link/model/computation.h"
#include "link/model/reporttext.h"
#include "link/model/working.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace Link {

// The year's figures on a page of their own: the inputs they were worked out with, each
// direction's table, and what the models leave out.
struct ReliabilityPage
{
    std::string weather;
    std::vector<AvailabilityTable> directions;
    std::vector<std::string> notes;
};

// `withYear` false: the rain rate could not be read, and the year's cells are "—". The figures are
// written with `separator`.
ReliabilityPage reliabilityPageOf(const LinkAvailability &availability, const std::string &rainZone,
    bool withYear, char separator);

struct ReportPage
{
    QString date; // as the user reads it, "13/12/2026 21:05"
    ReportText text;
    std::function<void(QPainter &painter, const QRectF &area)> drawChart; // none: no chart
    // The profile traced on the "Perfil" page, on a page of its own: its lines and its chart;
    // none, no such page.
    std::vector<std::string> profile;
    std::function<void(QPainter &painter, const QRectF &area)> drawProfile;
    std::optional<ReliabilityPage> reliability; // none: no such page
    // The working's sections, on the pages after those; none, no such pages.
    std::vector<WorkingSection> working;
};

// The page of a computation, dated `date`, of the profile traced, if any, and of the working.
ReportPage reportPageOf(const Computation &computation, const QString &date,
    const std::optional<TracedProfile> &profile = std::nullopt,
    std::vector<WorkingSection> working = {});

// Draws the page on the device's first page, within its margins, the profile and the year's
// figures on pages of their own, and the working on the pages after. False when no painting can
// start on the device (a printer that cannot begin the job), or when it does not end well.
bool drawReportPage(QPagedPaintDevice &device, const ReportPage &page);

// What draws the page on a device: drawReportPage, unless a test makes it fail.
using DrawReportPage = std::function<bool(QPagedPaintDevice &device, const ReportPage &page)>;

// The pages as an A4 PDF, written whole or not at all (platform/files.h): a page that could not be
// drawn leaves no file.
std::optional<FileError> writeReportPdf(
    const QString &path, const ReportPage &page, const DrawReportPage &draw = drawReportPage);

} // namespace Link
