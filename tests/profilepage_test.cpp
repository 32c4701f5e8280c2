// The link calculator's page "Perfil" through the window: two sites typed give their distance
// and azimuths, "Usar esta distância" types it into the calculator and "Calcular" follows; a
// table alone traces the profile with its verdict; what was typed wrong is named; the ground is
// kept in the link file (version 2, version 1 still opening) and the PDF gets a page of it.
//
// The sites lie on the equator, 0,05° apart: 6 378 137 m (WGS84's equatorial radius) times
// 0,05° in radians is 5 565.97 m, due east (azimuth 90° at A, 270° at B).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/paper/profilechart.h"
#include "link/profilepage.h"
#include "platform/elevation.h"
#include "tests/support/charttexts.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/pdf.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/tiles.h"
#include "tests/support/windowdriver.h"

namespace {

class ProfilePage : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    }

    TProfilePage *page() const { return control<TProfilePage>(form.get(), "TabSheet3"); }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(page(), name); }
    QString text(const char *label) const { return control<QLabel>(page(), label)->text(); }
    void type(const char *name, const char *typed)
    {
        typeOverSelection(box(name), QString::fromUtf8(typed));
    }
    void typeSites()
    {
        type("LatitudeA", "0");
        type("LongitudeA", "0");
        type("AntennaHeightA", "20");
        type("LatitudeB", "0");
        type("LongitudeB", "0,05");
        type("AntennaHeightB", "20");
    }
    // Two sites 10,214 km apart along 23,5°S, within the tile S24W047, masts of 20 m.
    void typeSitesOverTheTile()
    {
        type("LatitudeA", "-23,5");
        type("LongitudeA", "-46,9");
        type("AntennaHeightA", "20");
        type("LatitudeB", "-23,5");
        type("LongitudeB", "-46,8");
        type("AntennaHeightB", "20");
    }
    // Pasted over what the table held, as a table is usually brought from a spreadsheet.
    void pasteTable(const char *table)
    {
        auto *edit = control<QPlainTextEdit>(page(), "Table");
        edit->selectAll();
        edit->insertPlainText(QString::fromUtf8(table));
    }
    void trace() { click(control(page(), "TraceButton")); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_F(ProfilePage, TheSitesGiveTheirDistanceAndTheCalculatorTakesIt)
{
    typeCatalogueExample(form.get());
    click(control(form.get(), "Button1"));
    typeSites();
    EXPECT_EQ(
        text("Geometry"), QStringLiteral("Distância 5,566 km; azimute em A 90,0°, em B 270,0°"));
    // 5 km typed against 5.566: more than 1 % apart.
    EXPECT_EQ(text("DistanceWarning"),
        QStringLiteral(
            "A distância digitada em \"Distância em KM\" (5 km) difere em mais de 1 % da "
            "distância entre os locais."));

    click(control(page(), "UseDistanceButton"));
    EXPECT_EQ(control<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("5,566"));
    EXPECT_EQ(text("DistanceWarning"), QString());
    // The chain has seen the new distance: the choices wait for "Calcular", which takes it.
    EXPECT_FALSE(control(form.get(), "RadioButton1")->isEnabled());
    click(control(form.get(), "Button1"));
    // 92.44 + 20 log10(5.566) + 20 log10(2.4) = 92.44 + 14.911 + 7.604 = 114.955
    EXPECT_EQ(control<QLabel>(form.get(), "Label64")->text(), QStringLiteral("-114.96 DBm"));
}

// Flat ground at sea level, 20 m masts, 2.4 GHz: at mid-path the bulge is 2 783² / (2 · 4/3 ·
// 6 371 000) = 0.456 m and the first zone √(0.12491 · 2 783 · 2 783 / 5 566) = 13.18 m, so 19.54 m
// clear is 148 % of it. A 40 m obstacle there stands 20.456 m over the line: ν = 20.456 ·
// √(2/0.12491 · 2/2 783) = 2.194, and J(ν) = 6.9 + 20 log10(√(2.094² + 1) + 2.094) = 19.80 dB.
TEST_F(ProfilePage, ATableAloneTracesTheProfile)
{
    typeCatalogueExample(form.get());
    typeSites();
    pasteTable("0;0\n5,566;0");
    trace();
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    EXPECT_EQ(text("Verdict"), QStringLiteral("Livre"));
    EXPECT_TRUE(text("Figures").contains(
        QStringLiteral("Pior ponto: a 2,78 km de A, folga de 19,54 m (148 % da 1ª zona)")))
        << text("Figures").toStdString();
    EXPECT_TRUE(text("Figures").contains(QStringLiteral("nenhuma antena precisa subir")));

    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    EXPECT_EQ(text("Verdict"), QStringLiteral("Sem visada"));
    EXPECT_TRUE(
        text("Figures").contains(QStringLiteral("Perda por obstáculos (Bullington): 19,80 dB")))
        << text("Figures").toStdString();
    ASSERT_TRUE(page()->profile());
    EXPECT_NEAR(page()->profile()->result.knifeEdgeNu, 2.194, 0.001);
}

// What was typed wrong is named in the error display, and nothing is traced.
TEST_F(ProfilePage, WhatWasTypedWrongIsNamed)
{
    typeCatalogueExample(form.get());
    typeSites();
    trace();
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].startsWith(QStringLiteral("Para traçar o perfil, escolha a pasta")))
        << fake.errors[0].toStdString();

    struct Wrong
    {
        const char *box;
        const char *typed;
        const char *named;
    };
    const Wrong wrong[] = {
        { "LatitudeA", "norte", "Latitude de A: " },
        { "LongitudeB", "200", "Longitude de B: " },
        { "AntennaHeightA", "dez",
            "Altura da antena de A: espera um número de metros de 0 a 10000, como 10 ou "
            "12,5" },
    };
    pasteTable("0;0\n5,566;0");
    for (const Wrong &w : wrong) {
        typeSites();
        type(w.box, w.typed);
        fake.errors.clear();
        trace();
        ASSERT_EQ(fake.errors.size(), 1) << w.box;
        EXPECT_TRUE(fake.errors[0].startsWith(QString::fromUtf8(w.named)))
            << fake.errors[0].toStdString();
        EXPECT_FALSE(page()->profile()) << w.box;
    }
}

// A model the test writes: one 3" tile, S24W047, level at 800 m but for a ridge 100 m high along
// the meridian 46,85° W, 0,005° wide on each side. Sites on the parallel 23,5° S, at 46,9° and
// 46,8° W: along the parallel the path is N·cos φ·Δλ = 6 381 538 m × 0,917060 × 0,0017453 =
// 10,214 km, and the ridge's crest stands half-way, at 5,107 km, 80 m over the 820 m line of
// sight: no line of sight, worst there.
TEST_F(ProfilePage, AModelTheTestWritesGivesTheRidgeAsTheWorstPoint)
{
    QDir(folder.path()).mkdir(QStringLiteral("srtm"));
    writeHgt(path("srtm/S24W047.hgt"), -24, -47, [](double, double longitude) {
        return 800 + std::max(0.0, 100 * (1 - std::fabs(longitude + 46.85) / 0.005));
    });
    fake.settings.insert(QStringLiteral("elevationFolder"), path("srtm"));
    typeCatalogueExample(form.get());
    typeSitesOverTheTile();
    QSignalSpy traced(page(), &TProfilePage::traced);
    trace();
    ASSERT_TRUE(traced.count() > 0 || traced.wait(20000));
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    EXPECT_EQ(text("Status"), QString());
    ASSERT_TRUE(page()->profile());
    const Link::ProfileResult &result = page()->profile()->result;
    EXPECT_EQ(text("Verdict"), QStringLiteral("Sem visada"));
    EXPECT_NEAR(page()->profile()->geometry.distanceKm, 10.214, 0.001);
    EXPECT_NEAR(result.points[result.worst].distanceKm, 5.107, 0.05);
    // Samples every cell (about 85 m here) fall within half a cell of the crest: 8.5 m lower at
    // most.
    EXPECT_GT(result.points[result.worst].groundM, 890);
    EXPECT_EQ(page()->profile()->source, "modelo de elevação");
}

// A tile the path needs and the folder lacks is named, and no profile is drawn.
TEST_F(ProfilePage, AMissingTileIsNamedAndNoProfileIsDrawn)
{
    QDir(folder.path()).mkdir(QStringLiteral("srtm"));
    fake.settings.insert(QStringLiteral("elevationFolder"), path("srtm"));
    typeCatalogueExample(form.get());
    typeSitesOverTheTile();
    pasteTable("0;800\n10,214;800");
    QSignalSpy traced(page(), &TProfilePage::traced);
    trace();
    ASSERT_TRUE(traced.count() > 0 || traced.wait(20000));
    EXPECT_TRUE(text("Status").startsWith(QStringLiteral("Falta S24W047.hgt em ")))
        << text("Status").toStdString();
    EXPECT_FALSE(page()->profile());
    EXPECT_EQ(text("Verdict"), QString());
}

// A screen reader names every control of the page apart, and hears the verdict and the worst point
// from the chart.
TEST_F(ProfilePage, AScreenReaderNamesEachControlAndHearsTheVerdict)
{
    typeCatalogueExample(form.get());
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    QStringList names;
    const QList<QWidget *> controls = page()->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(page()))
            continue;
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        // A choice is told by what it chooses, never by its value alone ("4/3 (padrão)"): a name
        // of its own, and the caption that labels it (on Linux a reader names a choice by its
        // value and its caption).
        if (const auto *choice = qobject_cast<QComboBox *>(w)) {
            EXPECT_NE(w->accessibleName(), choice->currentText()) << w->objectName().toStdString();
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label).isEmpty())
                << w->objectName().toStdString();
        }
        names << name;
    }
    EXPECT_GE(names.size(), 12);
    EXPECT_EQ(
        control(page(), "Refraction")->accessibleName(), QStringLiteral("Fator k da refração"));
    const auto captions = QAccessible::queryAccessibleInterface(control(page(), "Refraction"))
                              ->relations(QAccessible::Label);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.front().first->text(QAccessible::Name), QStringLiteral("k:"));
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(control(page(), "Chart"));
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_TRUE(chart->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Sem visada. Pior ponto: a 2,78 km de A")))
        << chart->text(QAccessible::Description).toStdString();
}

// The ground is kept with the link and comes back into a fresh window; the PDF gets a page of the
// profile traced, after the report and before the working.
TEST_F(ProfilePage, TheGroundIsKeptAndPrinted)
{
    typeCatalogueExample(form.get());
    click(control(form.get(), "Button1"));
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    control<QComboBox>(page(), "Refraction")->setCurrentIndex(2);
    trace();
    ASSERT_TRUE(form->saveLinkFile(path("ground.enlace")));
    ASSERT_TRUE(form->exportPdf(path("ground.pdf")));
    // The report, the profile, the year's figures, then the working.
    EXPECT_GT(pdfPages(path("ground.pdf")), 3);
    EXPECT_TRUE(pdfText(path("ground.pdf"), 4).contains(QStringLiteral("Memória de cálculo")));
    const QString pdf = pdfText(path("ground.pdf"), 2);
    for (const char *part : { "Perfil do terreno", "Veredito: Sem visada", "k = 2/3",
             "Estação A: latitude 0, longitude 0, antena a 20 m do solo" })
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(part))) << part;

    FakeServices otherFake;
    TForm5 other(otherFake.services());
    other.show();
    ASSERT_TRUE(other.openLinkFile(path("ground.enlace")));
    const Link::GroundInputs opened = control<TProfilePage>(&other, "TabSheet3")->inputs();
    EXPECT_EQ(opened, page()->inputs());
    EXPECT_EQ(opened.refraction, Link::Refraction::Bad);
    EXPECT_EQ(opened.siteB.longitude, "0,05");
}

// A file of the first version, which has no ground, opens as it did, with the page empty.
TEST_F(ProfilePage, AFileOfTheFirstVersionStillOpens)
{
    typeSites();
    const QByteArray first = R"({
    "format": "lumo-enlace", "version": 1, "decimalSeparator": ",",
    "distance": "5", "frequency": "2,4",
    "stationA": { "power": "100", "antennaGain": "24", "cableModel": "LMR400",
        "ownAttenuation": "", "cableLength": "10", "connectors": "2", "milliwatts": true,
        "dbm": false, "sparkGapYes": true, "sparkGapNo": false },
    "stationB": { "power": "20", "antennaGain": "24", "cableModel": "RGC213",
        "ownAttenuation": "", "cableLength": "5", "connectors": "3", "milliwatts": false,
        "dbm": true, "sparkGapYes": false, "sparkGapNo": true }
})";
    QFile file(path("first.enlace"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(first);
    file.close();
    ASSERT_TRUE(form->openLinkFile(path("first.enlace"))) << fake.errors.join(u'|').toStdString();
    EXPECT_EQ(control<QLineEdit>(form.get(), "Edit3")->text(), QStringLiteral("100"));
    EXPECT_EQ(page()->inputs(), Link::GroundInputs {});
    EXPECT_EQ(box("LatitudeA")->text(), QString());
}

// A refused trace takes the last verdict, the chart and the loss line away with it: nothing on the
// page speaks of a profile that is not the boxes'.
TEST_F(ProfilePage, ARefusedTraceLeavesNoVerdict)
{
    typeCatalogueExample(form.get());
    click(control(form.get(), "Button1"));
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    ASSERT_EQ(text("Verdict"), QStringLiteral("Sem visada"));

    pasteTable("0;0;0\n2,783;0;40\n9;0;0");
    trace();
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].startsWith(QStringLiteral("Tabela do terreno: na linha 3")))
        << fake.errors[0].toStdString();
    EXPECT_EQ(text("Verdict"), QString());
    EXPECT_EQ(text("Figures"), QString());
    EXPECT_FALSE(page()->profile());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(control(page(), "Chart"))
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Sem perfil")));
}

// Sites 5,57 m apart with a table of one row: no point of the ground between the antennas, so no
// verdict at all, and the page says why.
TEST_F(ProfilePage, SitesTooCloseGiveNoVerdict)
{
    typeCatalogueExample(form.get());
    typeSites();
    type("LongitudeB", "0,00005");
    pasteTable("0;0");
    trace();
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    EXPECT_EQ(text("Status"),
        QStringLiteral("Os locais estão perto demais para um perfil: a 5,57 m um do outro, não há "
                       "ponto do terreno entre as antenas."));
    EXPECT_EQ(text("Verdict"), QString());
    EXPECT_FALSE(text("Figures").contains(QStringLiteral("nenhuma antena precisa subir")));
}

// The heights the page gives, typed back, clear 60 % of the zone: 56.7327 m for A alone is written
// 56.74 m.
TEST_F(ProfilePage, TheHeightsGivenClearTheZoneWhenTypedBack)
{
    typeCatalogueExample(form.get());
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    ASSERT_TRUE(text("Figures").contains(QStringLiteral("só A +56,74 m")))
        << text("Figures").toStdString();
    type("AntennaHeightA", "76,74");
    trace();
    EXPECT_EQ(text("Verdict"), QStringLiteral("Livre"));
}

// What a change of each input does to a profile traced before: the page says it is from earlier
// data. A change of the ground (sites, heights, table, k, folder) makes "Exportar PDF…" ask whether
// the profile before goes on paper; a change of the frequency or the distance makes it ask about
// the computation, and the last one, chosen, goes with the profile traced for it.
struct Change
{
    const char *name;
    std::function<void(ProfilePage &)> make;
    bool ofTheGround;
};

class ProfileChanges : public ProfilePage, public ::testing::WithParamInterface<Change>
{
};

TEST_P(ProfileChanges, MarkTheProfileAndMakeTheExportAsk)
{
    typeCatalogueExample(form.get());
    click(control(form.get(), "Button1"));
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    ASSERT_TRUE(page()->profile());
    QWidget *notice = control(page(), "StaleNotice");
    EXPECT_TRUE(notice->isHidden());

    GetParam().make(*this);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(page()->isStale());

    control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    fake.chosenFile = path("changed.pdf");
    // "Sem o perfil" for the ground; "Usar o último cálculo" for the calculator's inputs, after
    // "Calcular de novo" when the chain has reached "Calcular".
    const bool canCompute = control(form.get(), "Button1")->isEnabled();
    fake.answers = { GetParam().ofTheGround || canCompute ? 1 : 0 };
    click(control(control(form.get(), "TabSheet2"), "PdfButton"));
    ASSERT_EQ(fake.questions.size(), 1);
    const Platform::Question &asked = fake.questions.front();
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    if (GetParam().ofTheGround) {
        EXPECT_TRUE(
            asked.text.startsWith(QStringLiteral("O perfil do terreno foi traçado antes de")))
            << asked.text.toStdString();
        EXPECT_EQ(asked.answers,
            (QStringList { QStringLiteral("Com o perfil anterior"), QStringLiteral("Sem o perfil"),
                QStringLiteral("Cancelar") }));
        EXPECT_FALSE(pdfText(path("changed.pdf")).contains(QStringLiteral("Perfil do terreno")));
    } else {
        EXPECT_TRUE(
            asked.text.startsWith(QStringLiteral("Os dados mudaram desde o último cálculo")))
            << asked.text.toStdString();
        EXPECT_TRUE(pdfText(path("changed.pdf")).contains(QStringLiteral("Perfil do terreno")));
    }
}

INSTANTIATE_TEST_SUITE_P(EachInput, ProfileChanges,
    ::testing::Values(
        Change { "LatitudeA", [](ProfilePage &p) { p.type("LatitudeA", "0,001"); }, true },
        Change { "LongitudeB", [](ProfilePage &p) { p.type("LongitudeB", "0,051"); }, true },
        Change { "AntennaHeightB", [](ProfilePage &p) { p.type("AntennaHeightB", "25"); }, true },
        Change {
            "Table", [](ProfilePage &p) { p.pasteTable("0;0;0\n2,783;0;30\n5,566;0;0"); }, true },
        Change { "Refraction",
            [](ProfilePage &p) { control<QComboBox>(p.page(), "Refraction")->setCurrentIndex(1); },
            true },
        Change { "Folder",
            [](ProfilePage &p) {
                p.fake.chosenFile = p.folder.path();
                click(control(p.page(), "ChooseFolderButton"));
            },
            true },
        Change { "Frequency",
            [](ProfilePage &p) {
                typeOverSelection(
                    control<QLineEdit>(p.form.get(), "Edit2"), QStringLiteral("2,45"));
            },
            false },
        Change { "Distance",
            [](ProfilePage &p) {
                typeOverSelection(
                    control<QLineEdit>(p.form.get(), "Edit1"), QStringLiteral("5,566"));
            },
            false }),
    [](const auto &row) { return std::string(row.param.name); });

// Computed at 2,45 GHz, traced at 2,4: the loss line does not count the obstacles against the
// level of another link, and the paper can only leave the profile out. Traced at the computation's
// frequency, it goes on paper without a question.
TEST_F(ProfilePage, AProfileForAnotherFrequencyNeverGoesWithTheComputation)
{
    typeCatalogueExample(form.get(), QStringLiteral("2,45"));
    click(control(form.get(), "Button1"));
    typeOverSelection(control<QLineEdit>(form.get(), "Edit2"), QStringLiteral("2,4"));
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    ASSERT_TRUE(page()->profile());
    EXPECT_TRUE(control(page(), "StaleNotice")->isHidden());
    EXPECT_TRUE(
        text("Figures").contains(QStringLiteral("19,80 dB; o último cálculo é de outra frequência "
                                                "ou distância: calcule com as deste perfil "
                                                "para ver o nível com ela")))
        << text("Figures").toStdString();

    fake.chosenFile = path("other.pdf");
    // The last computation (after "Calcular de novo" when it is offered), without the profile.
    fake.answers = { control(form.get(), "Button1")->isEnabled() ? 1 : 0, 0 };
    control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    click(control(control(form.get(), "TabSheet2"), "PdfButton"));
    ASSERT_EQ(fake.questions.size(), 2) << fake.questions[0].text.toStdString();
    EXPECT_TRUE(fake.questions[1].text.startsWith(QStringLiteral(
        "O perfil do terreno foi traçado para outra frequência ou distância que as do cálculo. "
        "Exportar sem o perfil?")))
        << fake.questions[1].text.toStdString();
    EXPECT_EQ(fake.questions[1].answers,
        (QStringList { QStringLiteral("Sem o perfil"), QStringLiteral("Cancelar") }));
    const QString pdf = pdfText(path("other.pdf"));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Perfil do terreno")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Bullington")));

    // The working of that computation has no profile either.
    control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(3);
    EXPECT_FALSE(control<QTextEdit>(control(form.get(), "TabSheet4"), "Text")
                     ->toPlainText()
                     .contains(QStringLiteral("Perfil")));

    // At the computation's frequency, the same profile goes with it.
    control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    typeOverSelection(control<QLineEdit>(form.get(), "Edit2"), QStringLiteral("2,45"));
    trace();
    fake.questions.clear();
    ASSERT_TRUE(form->exportPdf(path("same.pdf")));
    EXPECT_TRUE(pdfText(path("same.pdf")).contains(QStringLiteral("Perfil do terreno")));
    EXPECT_TRUE(text("Figures").contains(QStringLiteral("com ela, o nível")));
}

// A model whose read runs until the page abandons it, and then gives a whole profile anyway, as a
// read that ended just before it was abandoned does: the page must drop it by its id.
class LateModel final : public Platform::ElevationModel
{
public:
    std::variant<double, Platform::GroundFailure> cellSizeM(
        const Platform::GroundPoint &, const std::atomic<bool> *) override
    {
        return 90.0;
    }
    std::variant<std::vector<double>, Platform::GroundFailure> heights(
        const std::vector<Platform::GroundPoint> &points,
        const std::atomic<bool> *abandoned) override
    {
        started = true;
        for (int i = 0; i < 20000 && !(abandoned && abandoned->load()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<double>(points.size(), 0.0);
    }
    static inline std::atomic<bool> started = false;
};

TEST_F(ProfilePage, AnAbandonedReadNeverShows)
{
    struct Abandon
    {
        const char *how;
        std::function<void()> make;
    };
    const Abandon ways[] = {
        { "a site typed", [this] { type("LatitudeB", "0,0001"); } },
        { "another folder",
            [this] {
                fake.chosenFile = path("other");
                click(control(page(), "ChooseFolderButton"));
            } },
        { "another trace", [this] { trace(); } },
    };
    QDir(folder.path()).mkdir(QStringLiteral("other"));
    fake.elevationModel = [](const QString &) { return std::make_unique<LateModel>(); };
    fake.settings.insert(QStringLiteral("elevationFolder"), folder.path());
    typeCatalogueExample(form.get());
    for (const Abandon &way : ways) {
        typeSites();
        LateModel::started = false;
        trace();
        ASSERT_EQ(text("Status"), QStringLiteral("Lendo o modelo de elevação…"));
        ASSERT_FALSE(control(page(), "TraceButton")->isEnabled());
        while (!LateModel::started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        way.make();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (std::string(way.how) == "another trace") {
            // The second read is the page's now: it is abandoned in turn by the window's end.
            EXPECT_EQ(text("Status"), QStringLiteral("Lendo o modelo de elevação…")) << way.how;
            type("LatitudeA", "0");
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(page()->profile()) << way.how;
        EXPECT_EQ(text("Verdict"), QString()) << way.how;
        EXPECT_EQ(text("Status"), QString()) << way.how;
        EXPECT_TRUE(control(page(), "TraceButton")->isEnabled()) << way.how;
    }
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
}

// The larger chart carries a title, the verdict in words and a legend of every mark it draws.
TEST_F(ProfilePage, TheLargerChartHasItsTitleAndVerdict)
{
    typeCatalogueExample(form.get());
    typeSites();
    pasteTable("0;0;0\n2,783;0;40\n5,566;0;0");
    trace();
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(control(page(), "Chart"));
    ASSERT_NE(chart->actionInterface(), nullptr);
    chart->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    auto *window = page()->findChild<QDialog *>(QStringLiteral("ChartWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Perfil do terreno"));
    EXPECT_EQ(control<QLabel>(window, "ChartTitle")->text(), QStringLiteral("Perfil do terreno"));
    EXPECT_TRUE(control<QLabel>(window, "ChartCaption")
                    ->text()
                    .startsWith(QStringLiteral("Sem visada. Pior ponto: a 2,78 km de A")))
        << control<QLabel>(window, "ChartCaption")->text().toStdString();
    window->close();
}

// Every text of the profile chart stands whole inside it, none over another or over the plot, at
// the sizes the page, its larger window and the paper give it; the legend's names are whole.
struct ProfileLayoutCase
{
    const char *name;
    QSizeF size;
    Link::ProfileLegend legend;
};

class ProfileChartLayout : public ::testing::TestWithParam<ProfileLayoutCase>
{
};

TEST_P(ProfileChartLayout, EveryTextStandsApartInsideTheArea)
{
    Link::ProfileInput in;
    in.samples = { { 0, 812.4, 0 }, { 1.25, 830, 12 }, { 2.783, 905.5, 20 }, { 4.1, 860, 0 },
        { 5.566, 790, 0 } };
    in.antennaAM = 20;
    in.antennaBM = 15;
    in.frequencyGhz = 2.4;
    const Link::ProfileResult profile = Link::analyseProfile(in);
    const QFontMetricsF metrics(chartTestFont());
    const QRectF area(QPointF(0, 0), GetParam().size);
    const Link::ProfileLayout layout =
        Link::layOutProfile(metrics, area, profile, ',', GetParam().legend);
    ASSERT_TRUE(layout.readable);
    expectTextsApart(layout.texts(), layout.plot, area);
    ASSERT_EQ(layout.legend.size(), GetParam().legend == Link::ProfileLegend::Full ? 7u : 3u);
    for (const Link::LegendEntry &entry : layout.legend)
        EXPECT_FALSE(entry.label.text.endsWith(QChar(0x2026))) << entry.label.text.toStdString();
    ASSERT_GE(layout.distanceLabels.size(), 2u);
    EXPECT_EQ(layout.distanceLabels.front().text.left(1), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileChartLayout,
    ::testing::Values(ProfileLayoutCase { "thePage", { 360, 200 }, Link::ProfileLegend::Short },
        ProfileLayoutCase { "aNarrowPage", { 240, 200 }, Link::ProfileLegend::Short },
        ProfileLayoutCase { "theLargerWindow", { 704, 400 }, Link::ProfileLegend::Full },
        ProfileLayoutCase { "aNarrowLargerWindow", { 300, 300 }, Link::ProfileLegend::Full },
        ProfileLayoutCase { "thePrintedPage", { 480, 300 }, Link::ProfileLegend::Full },
        ProfileLayoutCase { "wideAndShort", { 900, 150 }, Link::ProfileLegend::Full }),
    RowName());

} // namespace
