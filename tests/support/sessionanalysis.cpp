// The sessions over the link calculator's analysis page: switching between its two pages, opening
// the larger chart, and the check that the analysis page shows the last complete computation, the
// one the report shows, from the "Calcular" that made it until "Abrir" or a "Calcular" that stops,
// with a line over it exactly while the inputs are no longer its own.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/format/linkfile.h"
#include "link/model/analysistext.h"
#include "link/model/linkanalysis.h"
#include "platform/text.h"
#include "tests/support/session.h"

namespace Session {

namespace {

    const int sensitivities[] = { 82, 87, 91, 94 };
    const char *const sensitivityCaptions[] = { " (-82 DBm)", " (-87 DBm)", " (-91 DBm)",
        " (-94 DBm)" };
    // Figures are compared only where a two-decimal text still shows them to the cent.
    constexpr long double exactBelow = 1e12L;

    std::optional<long double> number(const QString &text, const char *pattern)
    {
        const QRegularExpression expression(
            QLatin1Char('^') + QString::fromLatin1(pattern) + QLatin1Char('$'));
        const QRegularExpressionMatch match = expression.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        bool ok = false;
        const double value = match.captured(1).toDouble(&ok);
        return ok ? std::optional<long double>(value) : std::nullopt;
    }

    constexpr const char *twoDecimals = "(-?[0-9]+\\.[0-9]{2})";

} // namespace

// Mostly the other page of PageControl1; on the analysis page, now and then the chart.
Action Generator::pageAction(const Driver &driver)
{
    const Window w = Window::Link;
    const auto *pages =
        qobject_cast<const QTabWidget *>(driver.control(w, QStringLiteral("PageControl1")));
    const bool onAnalysis = pages->currentIndex() == 1;
    if (onAnalysis && chance(30))
        return { w, Verb::Click, chance(70) ? QStringLiteral("Chart") : QStringLiteral("Figures"),
            {}, 0, 0, 0 };
    return { w, Verb::Click, QStringLiteral("PageControl1"), pages->tabText(onAnalysis ? 0 : 1), 0,
        0, 0 };
}

QString Driver::clickOnPage(int index, QWidget *window, QWidget *target, const QString &tab)
{
    if (auto *pages = qobject_cast<QTabWidget *>(target)) {
        QTabBar *bar = pages->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == tab)
                return click(index, window, bar, bar->tabRect(i).center());
        }
        return QStringLiteral("not done: no tab ") + tab;
    }
    // The user scrolls the control into view, then clicks it.
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(target);
            break;
        }
    }
    return click(index, window, target, target->rect().center());
}

void Checker::checkAnalysis()
{
    TForm5 &f5 = m_bench.form5();
    const auto analysis = [this](
                              const QString &detail) { fail(QStringLiteral("analysis"), detail); };
    const auto *page = f5.findChild<TAnalysisPage *>(QStringLiteral("TabSheet2"));
    const auto text = [&f5](const char *name) {
        const auto *label = f5.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    int chosen = -1;
    for (int i = 0; i < 4; ++i) {
        if (text("Label93") == QLatin1String(sensitivityCaptions[i]))
            chosen = i;
    }

    // What the page shows: the texts once built, else the figures it keeps for its first showing.
    const bool built = f5.findChild<QLabel *>(QStringLiteral("Hint")) != nullptr;
    const bool hint = built ? !f5.findChild<QLabel *>(QStringLiteral("Hint"))->isHidden()
                            : !page->analysis().has_value();
    if (built && hint == !f5.findChild<QWidget *>(QStringLiteral("Figures"))->isHidden())
        analysis(QStringLiteral("the page shows both its hint and its figures, or neither"));
    // A computation that reached its end shows its figures, and they stay, whatever is typed
    // after, until "Abrir" or a "Calcular" that stops; the page never shows figures of another.
    const bool computed = m_signals.calcular > m_signalsBefore.calcular
        && m_bench.fake.errors.size() == m_errorsBefore;
    if (hint && computed)
        analysis(QStringLiteral("a computation reached its end, yet the page shows its hint"));
    if (!hint && !f5.lastComputation())
        analysis(QStringLiteral("the page shows figures with no computation kept"));
    if (!hint && page->analysis() && f5.lastComputation()
        && page->analysis()->weakerLevelDbm != f5.lastComputation()->analysis.weakerLevelDbm)
        analysis(QStringLiteral("the page shows another computation's figures"));
    if (hint)
        return;
    // The line over the figures says exactly when the inputs are no longer the computation's.
    if (built && f5.lastComputation()) {
        const Link::LinkFile now = f5.linkFile();
        const bool changed = !(now.inputs == f5.lastComputation()->inputs
            && now.separator == f5.lastComputation()->separator);
        const bool notice = !f5.findChild<QLabel *>(QStringLiteral("Notice"))->isHidden();
        if (notice != changed)
            analysis(changed
                    ? QStringLiteral("the inputs changed, and the page does not say so")
                    : QStringLiteral("the page says the inputs changed, and they did not"));
    }

    std::array<QString, 2> levels;
    std::array<std::array<QString, 4>, 2> margins;
    const char separator = f5.lastComputation() ? f5.lastComputation()->separator : m_separator;
    if (built) {
        levels = { text("LevelAtB"), text("LevelAtA") };
        for (int i = 0; i < 4; ++i) {
            margins[0][static_cast<std::size_t>(i)] =
                text(QStringLiteral("MarginAtB%1").arg(i + 1).toLatin1().constData());
            margins[1][static_cast<std::size_t>(i)] =
                text(QStringLiteral("MarginAtA%1").arg(i + 1).toLatin1().constData());
        }
    } else {
        const Link::LinkAnalysis &a = *page->analysis();
        levels = { Platform::fromStd(Link::figureText(a.atB.levelDbm, separator)),
            Platform::fromStd(Link::figureText(a.atA.levelDbm, separator)) };
        for (std::size_t i = 0; i < 4; ++i) {
            margins[0][i] = Platform::fromStd(Link::figureText(a.atB.marginsDb[i], separator));
            margins[1][i] = Platform::fromStd(Link::figureText(a.atA.marginsDb[i], separator));
        }
    }
    // The page writes its figures with the computation's separator, the report with a point.
    const auto pointed = [separator](QString figure) {
        return figure.replace(QLatin1Char(separator), QLatin1Char('.'));
    };
    for (QString &level : levels)
        level = pointed(level);
    for (auto &direction : margins)
        for (QString &margin : direction)
            margin = pointed(margin);

    // The weaker direction's level is the report's link level, to the last character.
    const auto reportLevel = number(text("Label66"), "(-?[0-9]+\\.[0-9]{2}) DB");
    const auto atB = number(levels[0], twoDecimals);
    const auto atA = number(levels[1], twoDecimals);
    if (!reportLevel || !atB || !atA) {
        analysis(QStringLiteral("the levels '%1' '%2' beside the report's '%3' are not figures")
                     .arg(levels[0], levels[1], text("Label66")));
        return;
    }
    const std::size_t weaker = *atA < *atB ? 1 : 0;
    if (levels[weaker] + QStringLiteral(" DB") != text("Label66"))
        analysis(QStringLiteral("the weaker level '%1' is not the report's '%2'")
                     .arg(levels[weaker], text("Label66")));
    if (std::fabs(*reportLevel) >= exactBelow)
        return;
    // Each margin is the level and the sensitivity, to the cent; the one the corner rates is its
    // margin rounded.
    const auto cornerMargin = number(text("Label68"), "(-?[0-9]+) DB");
    for (std::size_t i = 0; i < 4; ++i) {
        const auto margin = number(margins[weaker][i], twoDecimals);
        if (!margin || std::fabs(*margin - (*reportLevel + sensitivities[i])) > 0.0101L) {
            analysis(
                QStringLiteral("the margin '%1' at -%2 dBm does not follow from the level '%3'")
                    .arg(margins[weaker][i])
                    .arg(sensitivities[i])
                    .arg(text("Label66")));
            return;
        }
        if (static_cast<int>(i) == chosen && cornerMargin
            && std::fabs(*cornerMargin - *margin) > 0.5051L)
            analysis(QStringLiteral("the margin '%1' at -%2 dBm disagrees with the report's '%3'")
                         .arg(margins[weaker][i])
                         .arg(sensitivities[i])
                         .arg(text("Label68")));
    }
}

} // namespace Session
