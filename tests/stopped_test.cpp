// Figures far beyond any link, typed into the calculator: "Calcular" either stops with its error or
// reaches its end, and then every page, the chart, the working, the PDF and the printout are
// opened, and the program goes on. A "Calcular" that stopped keeps nothing of its own: the pages
// say it stopped, and the last complete computation stays for the paper.

#include <memory>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/levelchart.h"
#include "platform/print.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/windowdriver.h"

namespace {

struct Extreme
{
    const char *name;
    const char *box;
    const char *typed;
    bool stops; // "Calcular" ends with an error
};

void PrintTo(const Extreme &e, std::ostream *os)
{
    *os << e.name;
}

class Extremes : public ::testing::TestWithParam<Extreme>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void showPage(int index)
    {
        control<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(index);
    }
    QString label(const QWidget *page, const char *name) const
    {
        return control<QLabel>(page, name)->text();
    }
    void calcular() { control<QPushButton>(form.get(), "Button1")->click(); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Every page, the chart in its window, the working, the PDF and the printout.
    void openEverything()
    {
        for (int page = 0; page < 4; ++page) {
            showPage(page);
            QCoreApplication::processEvents();
        }
        showPage(1);
        QWidget *analysis = control(form.get(), "TabSheet2");
        QTest::keyClick(control(analysis, "Chart"), Qt::Key_Return);
        showPage(3);
        click(control(control(form.get(), "TabSheet4"), "CopyButton"));
        form->exportPdf(path("after.pdf"));
        fake.answers = { 1, 0 }; // the last computation, and the profile if asked
        // Printed into a file: the program draws the pages into it.
        fake.printer = [this](const Platform::DrawPages &) {
            return Platform::PrintReport { true, false, {}, path("printed.pdf"), {}, 0 };
        };
        QTest::keyClick(control(form.get(), "Edit1"), Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_P(Extremes, EveryPageOpensAfterwardsAndTheProgramGoesOn)
{
    const Extreme &e = GetParam();
    typeCatalogueExample(form.get());
    calcular();
    ASSERT_TRUE(fake.errors.isEmpty());

    typeOverSelection(control<QLineEdit>(form.get(), e.box), QString::fromLatin1(e.typed));
    calcular();
    if (e.stops) {
        ASSERT_EQ(fake.errors, QStringList { QStringLiteral("Invalid floating point operation") });
    } else {
        ASSERT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    }
    fake.errors.clear();
    openEverything();

    const QWidget *analysis = control(form.get(), "TabSheet2");
    const QWidget *working = control(form.get(), "TabSheet4");
    if (e.stops) {
        // Nothing of the stopped computation is shown; the pages say it stopped, and why.
        EXPECT_EQ(label(analysis, "Hint"),
            QStringLiteral("O último \"Calcular\" parou (Invalid floating point operation.): "
                           "corrija os dados e calcule de novo para ver a análise."));
        EXPECT_TRUE(control(analysis, "Figures")->isHidden());
        EXPECT_TRUE(label(working, "Notice")
                        .startsWith(QStringLiteral(
                            "O último \"Calcular\" parou (Invalid floating point operation.)")));
        // The paper holds the last complete computation: the catalogue example.
        EXPECT_GT(QFile(path("after.pdf")).size(), 1000);
        EXPECT_EQ(form->lastComputation()->inputs.stationA.antennaGainText, "24");
    } else {
        EXPECT_FALSE(control(analysis, "Figures")->isHidden());
        EXPECT_FALSE(control(working, "Text")->isHidden()) << label(working, "Hint").toStdString();
    }
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();

    // Typed right again, the calculator computes as before.
    typeOverSelection(control<QLineEdit>(form.get(), e.box), QStringLiteral("24"));
    if (QString::fromLatin1(e.box) == QStringLiteral("Edit3"))
        typeOverSelection(control<QLineEdit>(form.get(), e.box), QStringLiteral("100"));
    calcular();
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
    EXPECT_EQ(control<QLabel>(form.get(), "Label66")->text(), QStringLiteral("-54.09 DB"));
    EXPECT_FALSE(control(analysis, "Figures")->isHidden());
    EXPECT_TRUE(control(working, "Notice")->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Calculator, Extremes,
    ::testing::Values(Extreme { "GainOf1E19", "Edit4", "1E19", true },
        Extreme { "GainOfTwentyNines", "Edit4", "99999999999999999999", true },
        Extreme { "GainOf1E9", "Edit4", "1E9", false },
        Extreme { "GainOfMinus1E9", "Edit4", "-1E9", false },
        Extreme { "PowerOf1E300Milliwatts", "Edit3", "1E300", false }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
