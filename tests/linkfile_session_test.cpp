// Round trips of the link file over the states random user sessions reach: the seeded generator of
// tests/support/session.h drives the link calculator as a user would, and every few actions its
// inputs are saved, opened into a fresh window and compared. The opened window holds every text
// and tick as the session left them, opening its file again changes nothing, a window used before
// (it opened the last file and computed it) opens the file to the same state, and "Calcular" gives
// the same report (or the same error) in both.
//
// Enabled and shown states are compared between the opened window and one opened from its own
// file, not with the session's window: those states remember the order things were typed in (a
// frequency above 4,99 typed after the connectors leaves "Calcular" disabled, a box ticked and
// unticked opens the next input), which a file of inputs does not hold. The windows' tests compare
// them in full for links typed in the order the chain opens the inputs.

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "platform/gauge.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"
#include "tests/support/session.h"
#include "tests/support/windowstate.h"

namespace {

struct Settings
{
    quint32 seed;
    char separator;
};

void PrintTo(const Settings &s, std::ostream *out)
{
    *out << "seed " << s.seed << (s.separator == ',' ? " comma" : " point");
}

constexpr int actionsPerSession = 600;
constexpr int actionsBetweenChecks = 15;

const char *const reportCells[] = { "Label28", "Label29", "Label31", "Label30", "Label32",
    "Label33", "Label35", "Label36", "Label27", "Label37", "Label38", "Label39", "Label40",
    "Label41", "Label42", "Label43", "Label64", "Label66", "Label68", "Label72", "Label93" };

// "Calcular" on the inputs as they stand, whether or not the chain has enabled it yet; gives the
// report's cells and the gauge, or the error it ended with.
QStringList calcular(TForm5 &form, FakeServices &fake)
{
    auto *button = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    const bool enabled = button->isEnabled();
    const qsizetype errors = fake.errors.size();
    button->setEnabled(true);
    button->click();
    button->setEnabled(enabled);
    if (fake.errors.size() > errors)
        return { QStringLiteral("error ") + fake.errors.last() };
    QStringList report;
    for (const char *cell : reportCells)
        report << form.findChild<QLabel *>(QString::fromLatin1(cell))->text();
    const auto *gauge = form.findChild<TGauge *>(QStringLiteral("Gauge1"));
    report << QStringLiteral("%1 %2").arg(gauge->progress()).arg(gauge->colourName());
    return report;
}

struct Opened
{
    explicit Opened(char separator)
    {
        fake.separator = separator;
        form = std::make_unique<TForm5>(fake.services());
    }
    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

class RandomSessions : public ::testing::TestWithParam<Settings>
{
};

TEST_P(RandomSessions, SaveAndOpenKeepEveryInput)
{
    const Settings settings = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Session::Bench bench(settings.separator, settings.seed);
    Session::Driver driver(
        bench, [](const Session::NativeEvent &, const std::function<void()> &send) { send(); });
    Session::Generator generator(settings.seed, settings.separator);
    TForm5 &form = bench.form5();
    // Shown modally without a loop of its own, so the session's actions reach it from here.
    form.setWindowModality(Qt::ApplicationModal);
    const auto showCalculator = [&form] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the calculator did not show");
    };
    showCalculator();
    // A window that opens every file in turn, each after a "Calcular" of the one before.
    Opened used(settings.separator);
    used.form->show();

    QStringList steps;
    for (int i = 0; i < actionsPerSession; ++i) {
        if (!driver.canAct(Session::Window::Link))
            showCalculator();
        const Session::Action action = generator.next(driver);
        steps << QStringLiteral("%1. %2").arg(i + 1).arg(Session::describe(action));
        driver.perform(i, action);
        if (i % actionsBetweenChecks != actionsBetweenChecks - 1)
            continue;
        const QString where = QStringLiteral("after these actions (seed %1):\n").arg(settings.seed)
            + steps.join(QLatin1Char('\n'));

        const QString file = folder.filePath(QStringLiteral("%1.enlace").arg(i));
        ASSERT_TRUE(form.saveLinkFile(file))
            << bench.fake.errors.join(QLatin1Char('\n')).toStdString();
        Opened opened(settings.separator);
        ASSERT_TRUE(opened.form->openLinkFile(file))
            << opened.fake.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(opened.form->linkFile(), form.linkFile()) << where.toStdString();

        const QString again = folder.filePath(QStringLiteral("%1-again.enlace").arg(i));
        ASSERT_TRUE(opened.form->saveLinkFile(again));
        Opened reopened(settings.separator);
        ASSERT_TRUE(reopened.form->openLinkFile(again));
        opened.form->show();
        reopened.form->show();
        ASSERT_EQ(stateOf(reopened.form.get()), stateOf(opened.form.get())) << where.toStdString();
        ASSERT_TRUE(used.form->openLinkFile(file));
        ASSERT_EQ(differences(stateOf(used.form.get()), stateOf(opened.form.get())), QStringList())
            << where.toStdString();
        calcular(*used.form, used.fake);

        ASSERT_EQ(calcular(*opened.form, opened.fake), calcular(form, bench.fake))
            << where.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions,
    ::testing::Values(
        Settings { 11, ',' }, Settings { 12, ',' }, Settings { 13, ',' }, Settings { 14, '.' }),
    [](const auto &row) {
        return std::string("seed") + std::to_string(row.param.seed)
            + (row.param.separator == ',' ? "comma" : "point");
    });

} // namespace
