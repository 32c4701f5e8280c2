// How reliable, through the window: each station's receiver on the analysis page, the year's
// figures for each direction and rate, a rain rate typed wrong, a receiver of the user's own kept
// in the settings and in the link file.
//
// The link is the catalogue example at 5,8 GHz, its cables typed as their catalogue attenuations
// (21,9 and 27,6 dB/100 m), since at 5,8 GHz the own attenuation is read. Worked by hand:
//   free space 92,44 + 20 log10 5 + 20 log10 5,8 = 92,44 + 13,9794 + 15,2686 = 121,688 dB;
//   losses A 2,19 + 1,25 + 1 + 0,5 = 4,94 dB, B 1,38 + 0 + 1 + 0,75 = 3,13 dB;
//   each end receives 20 + 24 − 4,94 − 121,688 + 24 − 3,13 = −61,76 dBm.
// With 802.11n 20 MHz at B, MCS 7 (−64 dBm) keeps a margin of 2,24 dB and reaches
// 5 × 10^(2,2415 ÷ 20) = 6,47 km; MCS 3 (−74 dBm) is the fastest with 10 dB to spare (12,24).
// Average ground (a = 1), hot and humid (b = 1/2):
//   multipath 6·10⁻⁷ × 1 × 0,5 × 5,8 × 5³ × 10^(−0,2242) = 1,298·10⁻⁴, 0,0130 % of the year.
// Rain, vertical, 95 mm/h: k = 0,00040056, α = 1,58511, γ = k R^α = 0,5466 dB/km; the path
// factor r = 1 / (0,477 × 5^0,633 × 95^0,11571 × 5,8^0,123 − 10,579 (1 − e^−0,12)) = 1 / 1,5816
// = 0,6323; A0,01 = 0,5466 × 5 × 0,6323 = 1,728 dB. 2,2415 / 1,728 = 1,2972 = C1 p^−(C2 + C3 log p)
// with C1 = 0,11247, C2 = 0,58308, C3 = 0,05452: log p = −2,3281, p = 0,0047 % of the year.
// Together 0,0177 %: 99.982 % of the year up, 93 minutes down. MCS 6 (3,24 dB) is down 0,0103 % by
// multipath alone; MCS 5 (4,24 dB) is down 0,0082 % + 0,0005 %: the fastest held 99.99 %.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/receiverdialog.h"
#include "link/reliabilitypanel.h"
#include "link/workingpage.h"
#include "tests/support/fakeservices.h"
#include "tests/support/pdf.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

void typeCatalogueAt58(QWidget *form5)
{
    const auto type = [form5](const char *name, const char *typed) {
        typeOverSelection(control<QLineEdit>(form5, name), QString::fromUtf8(typed));
    };
    const auto press = [form5](const char *name) { clickAsUser(form5, control(form5, name)); };
    type("Edit1", "5");
    type("Edit2", "5,8");
    press("CheckBox1");
    type("Edit3", "100");
    type("Edit4", "24");
    type("Edit11", "21,9");
    type("Edit7", "10");
    press("CheckBox3");
    type("Edit8", "2");
    press("CheckBox6");
    type("Edit5", "20");
    type("Edit6", "24");
    type("Edit12", "27,6");
    type("Edit9", "5");
    press("CheckBox8");
    type("Edit10", "3");
}

class Reliability : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        typeCatalogueAt58(form.get());
        click(control(form.get(), "Button1"));
        ASSERT_TRUE(form->lastComputation().has_value()) << fake.errors.join(u'|').toStdString();
        control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    }

    TReliabilityPanel *panel() const
    {
        return form->findChild<TReliabilityPanel *>(QStringLiteral("TReliabilityPanel"));
    }
    QTableWidget *table(const char *name) const { return control<QTableWidget>(panel(), name); }
    // A row of a direction's table, its cells joined by " | ".
    QString row(const char *name, int index) const
    {
        QStringList cells;
        const QTableWidget *t = table(name);
        for (int column = 0; column < t->columnCount(); ++column)
            cells << t->item(index, column)->text();
        return cells.join(QStringLiteral(" | "));
    }
    QString text(const char *label) const { return control<QLabel>(panel(), label)->text(); }
    void pick(const char *box, const char *item)
    {
        pickItem(control<QComboBox>(panel(), box), QString::fromUtf8(item));
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_F(Reliability, TheCourseReceiverRatesBothDirectionsByDefault)
{
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(
        control<QComboBox>(panel(), "ReceiverA")->currentText(), QStringLiteral("802.11b (curso)"));
    EXPECT_EQ(
        control<QComboBox>(panel(), "RainZone")->currentText(), QStringLiteral("N (95 mm/h)"));
    EXPECT_EQ(control<QLineEdit>(panel(), "RainRate")->text(), QStringLiteral("95"));
    for (const char *name : { "AvailabilityAtB", "AvailabilityAtA" }) {
        ASSERT_EQ(table(name)->rowCount(), 4) << name;
        // 20,24 dB at 11 Mbps: the rain never reaches it within its relation's range.
        EXPECT_TRUE(row(name, 0).startsWith(QStringLiteral("11 Mbps | -82 | 20,24 | ")))
            << row(name, 0).toStdString();
        EXPECT_TRUE(row(name, 0).contains(QStringLiteral("> 99,99"))) << row(name, 0).toStdString();
    }
    EXPECT_TRUE(text("SummaryAtB").contains(QStringLiteral("no ar 99,99 % do ano: 11 Mbps")))
        << text("SummaryAtB").toStdString();
    EXPECT_FALSE(text("ModelsNote").isEmpty());
    EXPECT_TRUE(text("StandardNote").contains(QStringLiteral("Personalizado…")));
}

// The receiver at B rates what B receives, and only that; the first page's report stays as it was.
TEST_F(Reliability, AReceiverAtBRatesWhatBReceives)
{
    const QString margin = control<QLabel>(form.get(), "Label68")->text();
    pick("ReceiverB", "802.11n 20 MHz, 1 fluxo");
    ASSERT_EQ(table("AvailabilityAtB")->rowCount(), 8);
    EXPECT_EQ(row("AvailabilityAtB", 0),
        QStringLiteral("MCS 7 (65 Mbps) | -64 | 2,24 | 6,47 | 99,982 % | 93 min/ano | "
                       "do tempo fora do ar: multipercurso 73 %, chuva 27 %"));
    EXPECT_TRUE(text("SummaryAtB")
                    .contains(QStringLiteral("com 10 dB de folga: MCS 3 (26 Mbps); no ar "
                                             "99,99 % do ano: MCS 5 (52 Mbps)")))
        << text("SummaryAtB").toStdString();
    EXPECT_EQ(table("AvailabilityAtA")->rowCount(), 4);
    EXPECT_TRUE(text("AtBHeading").contains(QStringLiteral("802.11n 20 MHz, 1 fluxo")));
    // The chart draws the weaker direction, B's here, with B's receiver's sensitivities.
    const QString chart = control(form.get(), "Chart")->accessibleDescription();
    EXPECT_TRUE(chart.contains(
        QStringLiteral("Sensibilidades: -64 dBm (MCS 7 (65 Mbps)), alcance de 6,47 km")))
        << chart.toStdString();
    EXPECT_EQ(control<QLabel>(form.get(), "Label68")->text(), margin);
    EXPECT_EQ(panel()->inputs().receiverB, "802.11n 20 MHz, 1 fluxo");

    // The memória de cálculo works out the new receiver's figures too.
    control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(3);
    const QString working =
        QString::fromStdString(Link::workingText(form->findChild<TWorkingPage *>()->sections()));
    EXPECT_TRUE(working.contains(QStringLiteral("No ar no ano a MCS 7 (65 Mbps): 100 − "
                                                "(multipercurso + chuva): 100 − (0,01298 + "
                                                "0,0046947) = 99,982 % (na análise: 99,982 %)")))
        << working.toStdString();

    // The PDF carries the same table on the page after the report.
    ASSERT_TRUE(form->exportPdf(path("year.pdf")));
    EXPECT_GT(pdfPages(path("year.pdf")), 2);
    const QString pdf = pdfText(path("year.pdf"), 2);
    for (const char *part : { "Disponibilidade ao longo do ano",
             "B recebe de A, com o receptor \"802.11n 20 MHz, 1 fluxo\"", "99,982 %",
             "do tempo fora do ar: multipercurso 73 %, chuva 27 %",
             "Terreno médio (a = 1); clima quente e úmido (b = 1/2); polarização vertical; chuva "
             "R0,01 = 95 mm/h (zona N)." })
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(part))) << part << "\n" << pdf.toStdString();
}

// The year's tables fit the page's width at the size the window opens with on a common screen
// (1240 by 880): no column goes out of sight, the causes wrap in theirs and every line shows.
TEST_F(Reliability, TheYearsTablesFitTheWidthAndShowEveryLine)
{
    form->resize(1240, 880);
    pick("ReceiverB", "802.11n 20 MHz, 1 fluxo");
    QApplication::processEvents();
    for (const char *name : { "AvailabilityAtB", "AvailabilityAtA" }) {
        QTableWidget *t = table(name);
        EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width()) << name;
        EXPECT_FALSE(t->horizontalScrollBar()->isVisible()) << name;
        const int causes = t->columnCount() - 1;
        const int width = t->columnWidth(causes);
        for (int r = 0; r < t->rowCount(); ++r) {
            const QString text = t->item(r, causes)->text();
            const int needed =
                t->fontMetrics()
                    .boundingRect(QRect(0, 0, width - 8, 100000), Qt::TextWordWrap, text)
                    .height();
            EXPECT_LE(needed, t->rowHeight(r))
                << name << " row " << r << ": " << text.toStdString();
        }
        EXPECT_EQ(t->height(),
            t->horizontalHeader()->height() + t->verticalHeader()->length() + 2 * t->frameWidth())
            << name << ": every row shows, and no more";
    }
}

// A rain rate that cannot be read is named, what was typed stays, and the year's figures wait
// for a good one; a zone puts its own rate back.
TEST_F(Reliability, ABadRainRateIsNamedAndKeptAsTyped)
{
    typeOverSelection(control<QLineEdit>(panel(), "RainRate"), QStringLiteral("9x"));
    EXPECT_TRUE(control<QLabel>(panel(), "RainError")->isVisible());
    EXPECT_TRUE(text("RainError").startsWith(QStringLiteral("Chuva: ")))
        << text("RainError").toStdString();
    EXPECT_EQ(control<QLineEdit>(panel(), "RainRate")->text(), QStringLiteral("9x"));
    EXPECT_EQ(control<QComboBox>(panel(), "RainZone")->currentText(), QStringLiteral("digitada"));
    EXPECT_TRUE(row("AvailabilityAtB", 0).startsWith(QStringLiteral("11 Mbps | -82 | 20,24 | ")));
    EXPECT_TRUE(row("AvailabilityAtB", 0).endsWith(QStringLiteral("| — | — | —")))
        << row("AvailabilityAtB", 0).toStdString();

    pick("RainZone", "P (145 mm/h)");
    EXPECT_EQ(control<QLineEdit>(panel(), "RainRate")->text(), QStringLiteral("145"));
    EXPECT_FALSE(control<QLabel>(panel(), "RainError")->isVisible());
    EXPECT_EQ(panel()->inputs().rainZone, "P");
}

// "Personalizado…" at A: a bad row keeps the dialog open with the row named and nothing typed
// lost; a good table becomes A's receiver, is kept in the settings and travels in the link file
// to a window that has never seen it.
TEST_F(Reliability, AReceiverOfTheUsersOwnIsKeptAndTravelsWithTheLink)
{
    pick("ReceiverA", "Personalizado…");
    TReceiverDialog *dialog = panel()->receiverDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    pasteOver(control<QLineEdit>(dialog, "ReceiverName"), QStringLiteral("Meu rádio"));
    auto *rates = control<QTableWidget>(dialog, "Rates");
    rates->setItem(0, 0, new QTableWidgetItem(QStringLiteral("54 Mbps")));
    rates->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-74,5")));
    rates->setItem(1, 0, new QTableWidgetItem(QStringLiteral("6 Mbps")));
    rates->setItem(1, 1, new QTableWidgetItem(QStringLiteral("-9x")));
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(dialog, "Error")->text(),
        QStringLiteral("Linha 2: a sensibilidade \"-9x\" não é um número."));
    EXPECT_EQ(rates->item(1, 1)->text(), QStringLiteral("-9x"));
    rates->item(1, 1)->setText(QStringLiteral("-94"));
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(control<QComboBox>(panel(), "ReceiverA")->currentText(), QStringLiteral("Meu rádio"));
    ASSERT_EQ(table("AvailabilityAtA")->rowCount(), 2);
    EXPECT_TRUE(row("AvailabilityAtA", 0).startsWith(QStringLiteral("54 Mbps | -74,5 | 12,74 | ")))
        << row("AvailabilityAtA", 0).toStdString();
    EXPECT_TRUE(
        fake.settings.value(QStringLiteral("receptores")).contains(QStringLiteral("Meu rádio")));

    ASSERT_TRUE(form->saveLinkFile(path("proprio.enlace")));
    FakeServices otherFake;
    TForm5 other(otherFake.services());
    other.show();
    ASSERT_TRUE(other.openLinkFile(path("proprio.enlace")))
        << otherFake.errors.join(u'|').toStdString();
    click(control(&other, "Button1"));
    control<QTabWidget>(&other, "PageControl1")->setCurrentIndex(1);
    auto *otherPanel = other.findChild<TReliabilityPanel *>();
    EXPECT_EQ(
        control<QComboBox>(otherPanel, "ReceiverA")->currentText(), QStringLiteral("Meu rádio"));
    EXPECT_EQ(control<QTableWidget>(otherPanel, "AvailabilityAtA")->rowCount(), 2);
    EXPECT_TRUE(otherFake.settings.isEmpty());
}

// A table typed slowest first would make the fastest rate with no margin the slowest one: it is
// refused, naming the row, with every cell as typed; put fastest first, it is taken.
TEST_F(Reliability, ATableTypedSlowestFirstIsRefusedKeepingWhatWasTyped)
{
    pick("ReceiverB", "Personalizado…");
    TReceiverDialog *dialog = panel()->receiverDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    pasteOver(control<QLineEdit>(dialog, "ReceiverName"), QStringLiteral("Ao contrário"));
    auto *rates = control<QTableWidget>(dialog, "Rates");
    const QStringList typed { QStringLiteral("6 Mbps"), QStringLiteral("-94"),
        QStringLiteral("24 Mbps"), QStringLiteral("-94"), QStringLiteral("54 Mbps"),
        QStringLiteral("-75,5") };
    for (int row = 0; row < 3; ++row) {
        rates->setItem(row, 0, new QTableWidgetItem(typed[2 * row]));
        rates->setItem(row, 1, new QTableWidgetItem(typed[2 * row + 1]));
    }
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(dialog, "Error")->text(),
        QStringLiteral("Linha 3: a sensibilidade \"-75,5\" passa a da linha 2 (-94 dBm). As taxas "
                       "vão da mais rápida à mais lenta, e a sensibilidade não sobe de uma linha "
                       "para a seguinte."));
    QStringList kept;
    for (int row = 0; row < 3; ++row)
        kept << rates->item(row, 0)->text() << rates->item(row, 1)->text();
    EXPECT_EQ(kept, typed);
    EXPECT_EQ(control<QLineEdit>(dialog, "ReceiverName")->text(), QStringLiteral("Ao contrário"));

    rates->item(0, 0)->setText(QStringLiteral("54 Mbps"));
    rates->item(0, 1)->setText(QStringLiteral("-75,5"));
    rates->item(2, 0)->setText(QStringLiteral("6 Mbps"));
    rates->item(2, 1)->setText(QStringLiteral("-94"));
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(text("SummaryAtB").contains(QStringLiteral("54 Mbps")))
        << text("SummaryAtB").toStdString();
}

// The settings' receivers are offered on every link; ones that cannot be read are said once.
TEST(ReliabilitySettings, SavedReceiversAreOfferedAndBadOnesSaid)
{
    FakeServices fake;
    fake.settings.insert(QStringLiteral("receptores"),
        QStringLiteral(
            R"({"receptores": [{"nome": "Velho", "taxas": [{"taxa": "1", "sensibilidade": -90.0}]}]})"));
    TForm5 form(fake.services());
    form.show();
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
    auto *panel = form.findChild<TReliabilityPanel *>();
    panel->show();
    EXPECT_GE(control<QComboBox>(panel, "ReceiverB")->findText(QStringLiteral("Velho")), 0);
    EXPECT_TRUE(fake.errors.isEmpty());

    FakeServices bad;
    bad.settings.insert(QStringLiteral("receptores"), QStringLiteral("{"));
    TForm5 other(bad.services());
    other.show();
    control<QTabWidget>(&other, "PageControl1")->setCurrentIndex(1);
    other.findChild<TReliabilityPanel *>()->show();
    ASSERT_EQ(bad.errors.size(), 1);
    EXPECT_TRUE(bad.errors.front().startsWith(
        QStringLiteral("Os receptores personalizados não podem ser lidos")));
}

} // namespace
