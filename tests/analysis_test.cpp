#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/levelchart.h"
#include "link/model/linkanalysis.h"
#include "link/paper/chartpainter.h"
#include "link/reliabilitypanel.h"
#include "tests/support/captions.h"
#include "tests/support/charttexts.h"
#include "tests/support/errors.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/linkinputs.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Link::LinkAnalysis analysisOf(const Link::LinkBudgetInput &input)
{
    const Link::StationsResult stations = Link::computeStations(input, ',');
    return Link::analyseLink(stations,
        Link::computePath(
            stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB));
}

// A fresh calculator window per test, shown and active.
class AnalysisPage : public ::testing::Test
{
public:
    void SetUp() override
    {
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QTabWidget *pages() const { return control<QTabWidget>(form.get(), "PageControl1"); }
    TAnalysisPage *page() const { return control<TAnalysisPage>(form.get(), "TabSheet2"); }
    QLabel *label(const char *name) const { return control<QLabel>(form.get(), name); }
    TLevelChart *chart() const { return control<TLevelChart>(form.get(), "Chart"); }

    // The user clicks the page's tab.
    void openTab(int index)
    {
        QTabBar *bar = pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(pages()->currentIndex(), index);
    }

    void calcular() { click(control(form.get(), "Button1")); }

    // The hint alone, or the figures alone.
    bool showsHint() const
    {
        return label("Hint")->isVisible() && !control(form.get(), "Figures")->isVisible();
    }
    bool showsFigures() const
    {
        return !label("Hint")->isVisible() && control(form.get(), "Figures")->isVisible();
    }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_F(AnalysisPage, IsTheSecondPageBesideTheReport)
{
    ASSERT_EQ(pages()->count(), 4);
    EXPECT_EQ(pages()->tabText(0), text("Relatório"));
    EXPECT_EQ(pages()->tabText(1), text("Análise"));
    EXPECT_EQ(pages()->tabText(2), text("Perfil"));
    EXPECT_EQ(pages()->tabText(3), text("Memória de cálculo"));
    EXPECT_EQ(pages()->currentIndex(), 0);
    const QSize size = form->size();
    openTab(1);
    EXPECT_EQ(label("Hint")->text(), text("Calcule o enlace para ver a análise."));
    EXPECT_TRUE(showsHint());
    EXPECT_EQ(form->size(), size);
}

// Nothing of the page is built until it is first shown, but the empty panel that keeps the
// receivers' choices; the figures of a computation made before wait for it.
TEST_F(AnalysisPage, IsBuiltWhenFirstShown)
{
    const auto unbuilt = [this] {
        const QList<QWidget *> children = page()->findChildren<QWidget *>();
        return children.size() == 1 && qobject_cast<TReliabilityPanel *>(children.front())
            && children.front()->findChildren<QObject *>().isEmpty();
    };
    EXPECT_TRUE(unbuilt());
    typeCatalogueExample(form.get());
    calcular();
    EXPECT_TRUE(unbuilt());
    ASSERT_TRUE(page()->analysis().has_value());
    openTab(1);
    EXPECT_TRUE(showsFigures());
    EXPECT_EQ(label("LevelAtB")->text(), QStringLiteral("-54,09"));
}

struct PageCase
{
    const char *name;
    std::function<void(QWidget *)> typeExample;
    std::vector<std::pair<const char *, const char *>> cells;
    std::vector<std::pair<const char *, QColor>> bands;
    const char *reportLevel; // Label66
};

class PageFigures : public AnalysisPage, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(PageFigures, AreThoseOfTheComputationTheReportShows)
{
    const PageCase &c = GetParam();
    openTab(1);
    c.typeExample(form.get());
    EXPECT_TRUE(showsHint());
    calcular();
    ASSERT_TRUE(fake.errors.isEmpty()) << fake.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(showsFigures());
    EXPECT_EQ(label("Label66")->text(), QString::fromLatin1(c.reportLevel));
    for (const auto &[name, expected] : c.cells)
        EXPECT_EQ(label(name)->text(), text(expected)) << name;
    for (const auto &[name, colour] : c.bands)
        EXPECT_EQ(label(name)->palette().color(QPalette::Window), colour) << name;
}

const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor purple(128, 0, 128);

INSTANTIATE_TEST_SUITE_P(Examples, PageFigures,
    ::testing::Values(
        PageCase { "catalogue", [](QWidget *form) { typeCatalogueExample(form); },
            { { "LevelAtB", "-54,09" }, { "LevelAtA", "-54,09" }, { "MarginAtB1", "27,91" },
                { "MarginAtB2", "32,91" }, { "MarginAtB3", "36,91" }, { "MarginAtB4", "39,91" },
                { "MarginAtA1", "27,91" }, { "Limiting", "as duas" }, { "EirpA", "39,06 dBm" },
                { "EirpAWatts", "8,05 W" }, { "EirpB", "40,87 dBm" }, { "EirpBWatts", "12,2 W" },
                { "FresnelRadius", "12,50 m" }, { "ClearRadius", "7,50 m" },
                { "EarthBulge", "0,37 m" }, { "MidPathHeight", "7,87 m" }, { "Reach1", "124,24" },
                { "ReachHeight1", "264,53" }, { "Reach4", "494,63" }, { "ReachHeight4", "3674,72" },
                { "FadeReach1", "39,29" }, { "FadeHeight1", "43,73" }, { "FadeReach4", "156,42" },
                { "FadeHeight4", "401,95" },
                { "FastestCaption", "Mais rápida com 10 dB de folga a 5,00 km:" },
                { "FastestRate", "11 Mbps" } },
            { { "MarginAtB1", green }, { "MarginAtB2", purple }, { "MarginAtA4", purple } },
            "-54.09 DB" },
        PageCase { "ownAttenuation", typeOwnAttenuationExample,
            { { "LevelAtB", "-85,00" }, { "LevelAtA", "-84,95" }, { "MarginAtB1", "-3,00" },
                { "MarginAtB4", "9,00" }, { "MarginAtA1", "-2,95" },
                { "Limiting", "recepção em B" }, { "FastestRate", "nenhuma" } },
            { { "MarginAtB1", red }, { "MarginAtA4", red } }, "-85.00 DB" }),
    RowName());

// A change of the budget's inputs disables the sensitivity choices (a power unit tick does not), as
// it always did; the page keeps the figures of the last computation and the receivers and year
// just chosen on it, under a line saying they are the last computation's. The line goes when the
// inputs are the computation's again.
struct ChangeCase
{
    const char *name;
    std::function<void(QWidget *)> change;
    std::function<void(QWidget *)> undo;
    bool disablesChoices;
};

class Changes : public AnalysisPage, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(Changes, KeepTheFiguresAndTheChoicesMarkedAsTheLastComputations)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    ASSERT_TRUE(showsFigures());
    pickItem(
        control<QComboBox>(form.get(), "ReceiverB"), QStringLiteral("802.11n 20 MHz, 1 fluxo"));
    pickItem(control<QComboBox>(form.get(), "Terrain"), QStringLiteral("montanhoso (a = 1/4)"));
    const QString level = label("LevelAtB")->text();
    const QString summary = label("SummaryAtB")->text();
    EXPECT_FALSE(label("Notice")->isVisible());

    GetParam().change(form.get());
    EXPECT_TRUE(showsFigures());
    EXPECT_TRUE(label("Notice")->isVisible());
    EXPECT_EQ(label("Notice")->text(),
        text("Os dados mudaram: esta é a análise do último cálculo, não a dos dados como estão "
             "agora."));
    EXPECT_EQ(control(form.get(), "RadioButton1")->isEnabled(), !GetParam().disablesChoices);
    EXPECT_EQ(label("LevelAtB")->text(), level);
    EXPECT_EQ(label("SummaryAtB")->text(), summary);
    EXPECT_EQ(control<QComboBox>(form.get(), "ReceiverB")->currentText(),
        QStringLiteral("802.11n 20 MHz, 1 fluxo"));
    EXPECT_EQ(control<QComboBox>(form.get(), "Terrain")->currentText(),
        QStringLiteral("montanhoso (a = 1/4)"));
    EXPECT_EQ(control<QTableWidget>(form.get(), "AvailabilityAtB")->rowCount(), 8);
    ASSERT_TRUE(page()->analysis().has_value());
    EXPECT_EQ(page()->analysis()->weakerLevelDbm, form->lastComputation()->analysis.weakerLevelDbm);

    GetParam().undo(form.get());
    EXPECT_TRUE(showsFigures());
    EXPECT_FALSE(label("Notice")->isVisible());
    calcular();
    EXPECT_FALSE(label("Notice")->isVisible());
    EXPECT_EQ(control<QComboBox>(form.get(), "ReceiverB")->currentText(),
        QStringLiteral("802.11n 20 MHz, 1 fluxo"));
}

void typeInto(QWidget *form5, const char *name, const char *typed)
{
    auto *box = control<QLineEdit>(form5, name);
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(typed));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Changes,
    ::testing::Values(ChangeCase { "distance", [](QWidget *f) { typeInto(f, "Edit1", "6"); },
                          [](QWidget *f) { typeInto(f, "Edit1", "5"); }, true },
        // A new frequency sets the cables' lists anew: the cables are picked again.
        ChangeCase { "frequency", [](QWidget *f) { typeInto(f, "Edit2", "2,45"); },
            [](QWidget *f) {
                typeInto(f, "Edit2", "2,4");
                pickItem(control<QComboBox>(f, "ComboBox1"), QStringLiteral("LMR400"));
                pickItem(control<QComboBox>(f, "ComboBox2"), QStringLiteral("RGC213"));
            },
            true },
        ChangeCase { "gainOfB", [](QWidget *f) { typeInto(f, "Edit6", "18"); },
            [](QWidget *f) { typeInto(f, "Edit6", "24"); }, true },
        ChangeCase { "cableOfA",
            [](QWidget *f) {
                pickItem(control<QComboBox>(f, "ComboBox1"), QStringLiteral("RGC213"));
            },
            [](QWidget *f) {
                pickItem(control<QComboBox>(f, "ComboBox1"), QStringLiteral("LMR400"));
            },
            true },
        ChangeCase { "sparkGapOfB", [](QWidget *f) { click(control(f, "CheckBox7")); },
            [](QWidget *f) { click(control(f, "CheckBox8")); }, true },
        ChangeCase { "powerUnitOfA", [](QWidget *f) { click(control(f, "CheckBox2")); },
            [](QWidget *f) { click(control(f, "CheckBox1")); }, false }),
    RowName());

// A change of the desktop's separator reads the same texts otherwise: the figures are the last
// computation's, and say so.
TEST_F(AnalysisPage, ADesktopOfAnotherSeparatorMarksTheFigures)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    fake.separator = '.';
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &change);
    EXPECT_TRUE(label("Notice")->isVisible());
    EXPECT_EQ(label("LevelAtB")->text(), QStringLiteral("-54,09"));
}

// A computation that fails leaves the hint: the distance 0 fails after the station columns.
TEST_F(AnalysisPage, FailedComputationLeavesTheHint)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    typeInto(form.get(), "Edit1", "0");
    calcular();
    EXPECT_EQ(fake.errors, QStringList { QStringLiteral("Floating point division by zero") });
    EXPECT_TRUE(showsHint());
    typeInto(form.get(), "Edit1", "5");
    calcular();
    EXPECT_TRUE(showsFigures());
}

// The chart opens larger in a window of its own, by mouse or keyboard, under its title; it stays
// with the figures it shows, saying so when the inputs change, and closes when they go.
TEST_F(AnalysisPage, ChartOpensLargerOnAClickOrReturn)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    const QSize size = form->size();
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->rect().center());
    QDialog *window = page()->chartWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_GT(window->width(), chart()->width());
    EXPECT_GT(window->height(), chart()->height());
    EXPECT_EQ(form->size(), size);
    window->close();
    QApplication::processEvents();

    chart()->setFocus();
    QTest::keyClick(chart(), Qt::Key_Return);
    ASSERT_NE(page()->chartWindow(), nullptr);
    EXPECT_TRUE(page()->chartWindow()->isVisible());
    EXPECT_EQ(
        QApplication::focusWidget() == chart() || QApplication::activeWindow() != form.get(), true);

    EXPECT_EQ(control<QLabel>(page()->chartWindow(), "ChartTitle")->text(),
        text("Nível recebido pela distância"));
    EXPECT_FALSE(control<QLabel>(page()->chartWindow(), "ChartCaption")->isVisible());

    typeInto(form.get(), "Edit4", "18");
    QApplication::processEvents();
    EXPECT_TRUE(page()->chartWindow()->isVisible());
    EXPECT_EQ(
        control<QLabel>(page()->chartWindow(), "ChartCaption")->text(), label("Notice")->text());
    EXPECT_TRUE(control<QLabel>(page()->chartWindow(), "ChartCaption")->isVisible());
    typeInto(form.get(), "Edit1", "0");
    calcular();
    QApplication::processEvents();
    EXPECT_FALSE(page()->chartWindow()->isVisible());
}

// Tab goes from the page's tab to the figures and on to the chart.
TEST_F(AnalysisPage, TabReachesTheChartAfterThePagesTab)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    pages()->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control(form.get(), "Figures"));
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Valores da análise"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chart());
}

// With the keyboard alone every control of the page is one stop, in the order they stand: the
// figures, the chart, the year's choices, its two tables (Tab enters and leaves each, the arrows
// move inside), then the row of commands; Shift+Tab walks the same stops back.
TEST_F(AnalysisPage, TabStopsOnceAtEachControlInTheOrderTheyStand)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    pages()->tabBar()->setFocus();
    const std::vector<const char *> stops { "Figures", "Chart", "ReceiverA", "ReceiverB", "Terrain",
        "Climate", "Polarization", "RainZone", "RainRate", "AvailabilityAtB", "AvailabilityAtA",
        "SaveButton", "OpenButton", "PdfButton", "PrintButton" };
    for (const char *stop : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(stop));
    }
    for (auto stop = stops.rbegin() + 1; stop != stops.rend(); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(*stop));
    }

    auto *table = control<QTableWidget>(form.get(), "AvailabilityAtB");
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("AvailabilityAtA"));
}

TEST_F(AnalysisPage, ChartTellsAScreenReaderTheFiguresInWords)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(chart());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Chart);
    EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty());
    const QString description = reader->text(QAccessible::Description);
    for (const char *part : { "5,00 km", "-54,09 dBm", "11 Mbps", "124,24 km", "39,29 km",
             "1.0 Mbps", "494,63 km", "156,42 km" })
        EXPECT_TRUE(description.contains(text(part))) << part;

    // The reader's press opens the larger chart, as a click does.
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_NE(page()->chartWindow(), nullptr);
    EXPECT_TRUE(page()->chartWindow()->isVisible());

    // A changed input leaves the figures, the chart's words with them, marked as the last
    // computation's; a "Calcular" of the new data tells the new figures.
    typeInto(form.get(), "Edit1", "6");
    EXPECT_TRUE(reader->text(QAccessible::Description).contains(QStringLiteral("5,00 km")));
    calcular();
    EXPECT_TRUE(reader->text(QAccessible::Description).contains(QStringLiteral("6,00 km")));
}

// A screen reader hears each figure with its row and its column, never a bare number; every
// figure of the page is named, and no two alike.
TEST_F(AnalysisPage, FiguresAreNamedWithTheirRowAndColumn)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    const auto heard = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(label(name))->text(QAccessible::Name);
    };
    EXPECT_EQ(heard("MarginAtB1"), text("B recebe de A, margem a -82 dBm (11 Mbps), em dB: 27,91"));
    EXPECT_EQ(
        heard("MarginAtA4"), text("A recebe de B, margem a -94 dBm (1.0 Mbps), em dB: 39,91"));
    EXPECT_EQ(heard("LevelAtA"), text("A recebe de B, nível (dBm): -54,09"));
    EXPECT_EQ(heard("EirpBWatts"), text("Potência irradiada da estação B: 12,2 W"));
    EXPECT_EQ(heard("ClearRadius"), text("No meio do caminho, 60 % da 1ª zona: 7,50 m"));
    EXPECT_EQ(heard("FadeHeight3"), text("2.0 Mbps, altura mínima com 10 dB de folga (m): 215,72"));

    QStringList names;
    const QList<QLabel *> labels = page()->findChildren<QLabel *>();
    for (const QLabel *l : labels) {
        // The figures, not the captions of rows and columns ("-82", "11 Mbps").
        bool number = false;
        l->text()
            .section(QLatin1Char(' '), 0, 0)
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .toDouble(&number);
        const QString name = l->objectName();
        if (!number || name.contains(QLatin1String("Caption"))
            || name.startsWith(QLatin1String("Rate")))
            continue;
        const QString spoken =
            QAccessible::queryAccessibleInterface(const_cast<QLabel *>(l))->text(QAccessible::Name);
        EXPECT_NE(spoken, l->text()) << name.toStdString() << " is heard bare";
        EXPECT_TRUE(spoken.endsWith(l->text())) << spoken.toStdString();
        EXPECT_FALSE(names.contains(spoken)) << spoken.toStdString();
        names << spoken;
    }
    EXPECT_GE(names.size(), 30);
}

TEST_F(AnalysisPage, EveryControlThatTakesTheFocusHasItsOwnName)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    QStringList names;
    const QList<QWidget *> controls = page()->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (w->focusPolicy() == Qt::NoFocus || w->window() != form.get())
            continue;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(w);
        QString name = spoken->text(QAccessible::Name);
        // On Linux a combo box's name is its value; the label it is the buddy of names it, as
        // the relation a screen reader reads first.
        for (const auto &[label, relation] : spoken->relations(QAccessible::Label))
            name = label->text(QAccessible::Name) + QStringLiteral(": ") + name;
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
    }
    EXPECT_GE(names.size(), 2);
}

TEST_F(AnalysisPage, CaptionsAreShownWhole)
{
    typeCatalogueExample(form.get());
    calcular();
    openTab(1);
    EXPECT_EQ(clippedCaptions(form.get()), QStringList());
}

// The chart's lines fall on whole device pixels at any scale: each sensitivity line is rows of
// its exact colour, as many as the pen is wide, never blended into its neighbours.
struct ScaleCase
{
    const char *name;
    qreal scale;
};

void PrintTo(const ScaleCase &c, std::ostream *out)
{
    *out << c.scale;
}

class ChartDrawing : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ChartDrawing, SensitivityLinesAreCrisp)
{
    const qreal scale = GetParam().scale;
    const Link::LinkAnalysis analysis = analysisOf(catalogueExample());

    const QSize size(500, 300);
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::blue);
    {
        QPainter painter(&image);
        Link::drawLevelChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), analysis, ',');
    }
    const QRgb line = Link::ChartColours::sensitivity;
    int lineRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int exact = 0;
        for (int x = 0; x < image.width(); ++x)
            exact += image.pixel(x, y) == line ? 1 : 0;
        if (exact > image.width() / 2)
            ++lineRows;
    }
    EXPECT_EQ(lineRows, 4 * std::max(1, qRound(scale)));
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartDrawing,
    ::testing::Values(ScaleCase { "one", 1.0 }, ScaleCase { "oneAndAQuarter", 1.25 },
        ScaleCase { "oneAndAHalf", 1.5 }, ScaleCase { "two", 2.0 }, ScaleCase { "three", 3.0 }),
    RowName());

// Every text of the chart stands whole inside it, none over another or over the plot, at every
// size the page, its window and the paper give it: each sensitivity's label beside the plot in the
// order of the lines, level with its line where there is room; the decades under the plot with
// "km" after the last of them; the legend in as many lines as the width takes.
struct LayoutCase
{
    const char *name;
    QSizeF size;
    Link::LinkBudgetInput (*example)();
    const char *receiver;
};

class ChartLayout : public ::testing::TestWithParam<LayoutCase>
{
};

const Link::Receiver &standardReceiver(const char *name)
{
    for (const Link::Receiver &r : Link::standardReceivers()) {
        if (r.name == name)
            return r;
    }
    return Link::standardReceivers().front();
}

TEST_P(ChartLayout, EveryTextStandsApartInsideTheArea)
{
    const Link::LinkAnalysis analysis = analysisOf(GetParam().example());
    const Link::Receiver &receiver = standardReceiver(GetParam().receiver);
    const QFontMetricsF metrics(chartTestFont());
    const QRectF area(QPointF(0, 0), GetParam().size);
    const Link::ChartLayout layout = Link::layOutChart(metrics, area, analysis, ',', receiver);
    ASSERT_TRUE(layout.readable);
    expectTextsApart(layout.texts(), layout.plot, area);
    const auto &labels = layout.sensitivityLabels;
    ASSERT_EQ(labels.size(), receiver.rates.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(labels[i - 1].center().y(), labels[i].center().y()) << i;
        }
        const bool room =
            (i == 0 || layout.sensitivityY[i] - layout.sensitivityY[i - 1] > 2 * labels[i].height())
            && (i + 1 == labels.size()
                || layout.sensitivityY[i + 1] - layout.sensitivityY[i] > 2 * labels[i].height());
        if (room) {
            EXPECT_NEAR(labels[i].center().y(), layout.sensitivityY[i], 0.5) << i;
        }
    }
    ASSERT_GE(layout.decadeLabels.size(), 2u);
    EXPECT_EQ(layout.decadeLabels.front().text, QStringLiteral("0,1"));
    EXPECT_EQ(layout.distanceUnit.text, QStringLiteral("km"));
    EXPECT_GE(layout.distanceUnit.rect.left(), layout.decadeLabels.back().rect.right() + 4);
    EXPECT_EQ(layout.legend.size(), 2u);
    EXPECT_EQ(layout.legend[1].label.text, QStringLiteral("10 dB abaixo do nível"));
}

Link::LinkBudgetInput stretched()
{
    // 5 km at 2,4 GHz, but with 60 dBi antennas: a level axis of some 200 dB, where the four
    // lines stand well apart on a tall chart.
    Link::LinkBudgetInput input = catalogueExample();
    input.stationA.antennaGainText = input.stationB.antennaGainText = "60";
    return input;
}

Link::LinkBudgetInput farReaching()
{
    // A 1000 km reach and beyond: the decades run to "1000" and "10000", where "100" once ran
    // into "km".
    Link::LinkBudgetInput input = catalogueExample();
    input.stationA.antennaGainText = input.stationB.antennaGainText = "40";
    return input;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChartLayout,
    ::testing::Values(LayoutCase { "thePagesWidget", { 320, 220 }, catalogueExample, "" },
        LayoutCase { "theLeastPage", { 300, 220 }, catalogueExample, "" },
        LayoutCase { "aWidePage", { 860, 300 }, catalogueExample, "" },
        LayoutCase { "theWindow", { 720, 460 }, catalogueExample, "" },
        LayoutCase { "thePrintedPage", { 660, 240 }, catalogueExample, "" },
        LayoutCase { "ownAttenuation", { 320, 220 }, ownAttenuationExample, "" },
        LayoutCase { "farReaching", { 320, 220 }, farReaching, "" },
        LayoutCase { "farReachingWide", { 900, 300 }, farReaching, "" },
        LayoutCase { "tenRates", { 320, 220 }, catalogueExample, "802.11ac 80 MHz, 1 fluxo" },
        LayoutCase { "tall", { 720, 2400 }, stretched, "" }),
    RowName());

// Labels pushed apart keep their order and their gap, and stay within their column.
TEST(ChartLabels, SpreadApartInTheirOrder)
{
    struct Row
    {
        const char *name;
        std::vector<double> wanted;
        std::vector<double> placed;
    };
    const Row rows[] = {
        { "roomEnough", { 20, 40, 60 }, { 20, 40, 60 } },
        { "closeLines", { 50, 52, 54 }, { 50, 60, 70 } },
        { "atTheBottom", { 95, 96, 97 }, { 75, 85, 95 } },
        { "atTheTop", { 0, 1 }, { 5, 15 } },
    };
    for (const Row &row : rows)
        EXPECT_EQ(Link::spreadLabels(row.wanted, 10, 0, 100), row.placed) << row.name;
}

// The distance axis: from 0.1 km to the longest reach of the four, at least 10 km; a shorter
// distance typed opens it a decade lower, a longer one beyond the reach stays on it, and an
// absurd reach stops at a million kilometres.
struct SpanCase
{
    const char *name;
    double distanceKm;
    Link::OptionalFigure longestReachKm;
    double fromKm;
    double toKm;
};

class ChartSpan : public ::testing::TestWithParam<SpanCase>
{
};

TEST_P(ChartSpan, CoversTheReachesAndTheDistanceTyped)
{
    const SpanCase &c = GetParam();
    Link::LinkAnalysis analysis;
    analysis.distanceKm = c.distanceKm;
    analysis.reach.back().reachKm = c.longestReachKm;
    const Link::ChartSpan span = Link::chartSpan(analysis);
    EXPECT_DOUBLE_EQ(span.fromKm, c.fromKm);
    EXPECT_DOUBLE_EQ(span.toKm, c.toKm);
}

INSTANTIATE_TEST_SUITE_P(Axis, ChartSpan,
    ::testing::Values(SpanCase { "catalogue", 5, 494.63, 0.1, 494.63 },
        SpanCase { "shortReach", 0.5, 3.2, 0.1, 10 },
        SpanCase { "distanceBelowATenth", 0.05, 2, 0.01, 10 },
        SpanCase { "distanceBeyondTheReach", 40, 28.32, 0.1, 50 },
        SpanCase { "reachOffTheScale", 5, std::nullopt, 0.1, 1e6 },
        SpanCase { "reachBeyondAMillion", 5, 3e9, 0.1, 1e6 }),
    RowName());

} // namespace
