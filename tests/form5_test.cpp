/*
 * Drives the TForm5 calculator window through Qt Test and GoogleTest as a user would: typing,
 * pasting, picking list items, clicking and pressing Return. It then checks which controls can be
 * reached, what the labels and the gauge show, and which messages and errors the fake desktop
 * services recorded. The Form5 fixture opens a fresh, shown and active window for each test, built
 * from a FakeServices whose decimal separator is set first. Its helpers hand object names to the
 * window driver, so every test names controls as the form does. Parameterised suites cover link
 * cases loaded from vector files, a table of frequency texts, the check box pairs, changes made
 * after a computation and Return key moves; the remaining tests check layout, captions and
 * accessibility. Most tests type the catalogue example before clicking Button1, because the input
 * chain keeps each later input closed until the one before it is given.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "platform/gauge.h"
#include "tests/support/errors.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/printers.h"
#include "tests/support/vectors.h"
#include "tests/support/windowdriver.h"
#include "tests/support/windowstate.h"

namespace {

using TestRows::PrintTo;

// Builds a QString from UTF-8 bytes; it is used for expected texts with accented letters and for
// table entries held as const char *.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// These are the four gauge colours the tests compare against; toolkitColour maps the colour names
// in the vector files onto them.
const QColor clRed(255, 0, 0);
const QColor clYellow(255, 255, 0);
const QColor clGreen(0, 128, 0);
const QColor clPurple(128, 0, 128);

// Maps a vector file's colour name to one of the colours above. Any name other than the three
// checked first must be "clRed": an unknown name fails through EXPECT_EQ but still returns red, so
// the comparison that follows still runs and reports.
QColor toolkitColour(const QString &name)
{
    if (name == QLatin1String("clYellow"))
        return clYellow;
    if (name == QLatin1String("clGreen"))
        return clGreen;
    if (name == QLatin1String("clPurple"))
        return clPurple;
    EXPECT_EQ(name, QLatin1String("clRed"));
    return clRed;
}

// A fresh calculator window per test, shown and active, with a recording fake for the desktop.
class Form5 : public ::testing::Test
{
public:
    // By default a test gets a window on a system whose decimal separator is a comma; tests that
    // need a point call open again.
    void SetUp() override { open(','); }

    // Can be called again inside a test, which rebuilds both the fake and the window.
    void open(char separator)
    {
        // The old window is destroyed first, while the fake whose services it was built from still
        // exists.
        form.reset();
        fake = std::make_unique<FakeServices>();
        // The separator is set on the new fake before the window is constructed from
        // fake->services().
        fake->separator = separator;
        form = std::make_unique<TForm5>(fake->services());
        form->show();
        QApplication::setActiveWindow(form.get());
        // Key clicks and focus checks need the window active. A fatal failure here returns only
        // from this helper; when open runs from SetUp, gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Finds a child of the window by object name through the driver's ::control, typed as T
    // (QWidget by default).
    template <typename T = QWidget> T *control(const char *name) const
    {
        return ::control<T>(form.get(), name);
    }

    // Typed shortcuts for the lookups the tests make most often; Gauge1 is the only gauge read.
    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }
    QComboBox *combo(const char *name) const { return control<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return control<QCheckBox>(name); }
    QRadioButton *radio(const char *name) const { return control<QRadioButton>(name); }
    QLabel *label(const char *name) const { return control<QLabel>(name); }
    TGauge *gauge() const { return control<TGauge>("Gauge1"); }

    // What the user does, by the window driver of tests/support/windowdriver.h.
    void click(const char *name) { ASSERT_NE(clickAsUser(form.get(), control(name)), nullptr); }
    // Asks the window driver whether a user could get at the control. Tests use this rather than
    // isEnabled where a panel may lie over an input, as Panel17 does over ComboBox1.
    bool reachable(const char *name) const { return ::reachable(form.get(), control(name)); }
    // Types over whatever the edit has selected, so the typed text replaces its content, as in the
    // user driver.
    void type(const char *name, const QString &typed) { typeOverSelection(edit(name), typed); }
    void paste(const char *name, const QString &pasted) { pasteOver(edit(name), pasted); }
    // Goes through the combo's line edit, so it works only on an editable combo;
    // QComboBox::lineEdit returns null otherwise.
    void typeInList(const char *name, const QString &typed)
    {
        typeOverSelection(combo(name)->lineEdit(), typed);
    }
    // Chooses a list item with keys, so the combo's change handlers run as they would for a user.
    void pick(const char *name, const QString &item) { pickItemWithKeys(combo(name), item); }

    // Focuses the control and asserts that focus landed on its focus target before sending Return.
    // If it did not, the assertion stops the helper, so Return is never sent to some other widget.
    void pressReturn(const char *name)
    {
        QWidget *target = control(name);
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focusTarget(target)) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // This and radiosDisabled are not negations of each other: a mix of enabled and disabled radio
    // buttons fails both, which is what the tests rely on.
    bool radiosEnabled() const
    {
        return radio("RadioButton1")->isEnabled() && radio("RadioButton2")->isEnabled()
            && radio("RadioButton3")->isEnabled() && radio("RadioButton4")->isEnabled();
    }

    bool radiosDisabled() const
    {
        return !radio("RadioButton1")->isEnabled() && !radio("RadioButton2")->isEnabled()
            && !radio("RadioButton3")->isEnabled() && !radio("RadioButton4")->isEnabled();
    }

    // The default frequency uses a comma; the point separator test passes "2.4" instead.
    void typeCatalogueExample(const QString &frequency = QStringLiteral("2,4"))
    {
        ::typeCatalogueExample(form.get(), frequency);
    }

    // Holds the report the catalogue example gives after Calcular: station columns, link rows, a
    // margin of 28 DB and a green gauge at 28. Tests also reuse it to show that a report survives
    // later changes.
    void expectCatalogueReport()
    {
        const std::vector<std::pair<const char *, const char *>> cells {
            { "Label28", "20.00" },
            { "Label29", "24" },
            { "Label31", "10 Mt." },
            { "Label30", "-2.19 DB" },
            { "Label32", "-1,25 DB" },
            { "Label33", "-1 DB" },
            { "Label35", "-0.50 DB" },
            { "Label36", "-4.94 DB" },
            { "Label27", "20.00" },
            { "Label37", "24" },
            { "Label38", "5 Mt." },
            { "Label39", "-1.38 DB" },
            { "Label40", "-0 DB" },
            { "Label41", "-1 DB" },
            { "Label42", "-0.75 DB" },
            { "Label43", "-3.13 DB" },
            { "Label64", "-114.02 DBm" },
            { "Label66", "-54.09 DB" },
            { "Label68", "28 DB" },
            { "Label72", "11 Mbps" },
            { "Label93", " (-82 DBm)" },
        };
        // Streaming the name identifies which cell failed.
        for (const auto &[name, expected] : cells)
            EXPECT_EQ(label(name)->text(), text(expected)) << name;
        EXPECT_EQ(gauge()->foreColor(), clGreen);
        EXPECT_EQ(gauge()->progress(), 28);
    }

    std::unique_ptr<FakeServices> fake;
    // Declared after fake, so when the fixture is destroyed the window goes first, the same order
    // that open keeps.
    std::unique_ptr<TForm5> form;
};

// A few of the independent calculation's link cases, one for each kind of outcome: the controls set
// without running the input chain, "Calcular" clicked, then each sensitivity choice clicked. They
// prove the binding; tests/linkbudget_test.cpp runs every case on the pure computation.

class LinkVectors : public Form5, public ::testing::WithParamInterface<VectorCase>
{
public:
    // Left empty so that no comma window is opened before the case chooses its separator.
    void SetUp() override { } // each case opens its window with its own separator
};

TEST_P(LinkVectors, MatchTheReport)
{
    const QJsonObject &c = GetParam().data;
    // The window opens with the case's separator, taken as the first Latin-1 character of the
    // "separator" entry.
    open(c[QStringLiteral("separator")].toString().toLatin1().at(0));
    const QJsonObject controls = c[QStringLiteral("controls")].toObject();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const std::string name = it.key().toStdString();
        QWidget *target = control(name.c_str());
        // Signals are blocked while each value is set, so the input chain's handlers do not run.
        // The blocker is released at the end of each loop pass.
        const QSignalBlocker blocker(target);
        // Only edits, combo boxes and check boxes take values; any other named control is looked
        // up and left as it is.
        if (auto *box = qobject_cast<QLineEdit *>(target))
            box->setText(it.value().toString());
        else if (auto *list = qobject_cast<QComboBox *>(target))
            list->setEditText(it.value().toString());
        else if (auto *tick = qobject_cast<QCheckBox *>(target))
            tick->setChecked(it.value().toBool());
    }
    // The chain never ran, so Calcular is enabled by hand before it is clicked like a user would.
    control("Button1")->setEnabled(true);
    click("Button1");

    // Every cell listed in the case is compared; cells it does not list are not checked.
    const QJsonObject cells = c[QStringLiteral("cells")].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        EXPECT_EQ(label(it.key().toStdString().c_str())->text(), it.value().toString())
            << it.key().toStdString();
    const QJsonObject expectedGauge = c[QStringLiteral("gauge")].toObject();
    EXPECT_EQ(
        gauge()->foreColor(), toolkitColour(expectedGauge[QStringLiteral("colour")].toString()));
    EXPECT_EQ(gauge()->progress(), expectedGauge[QStringLiteral("progress")].toInt());
    // A true ratingsEnabled requires all four choices enabled, anything else requires all four
    // disabled.
    if (c[QStringLiteral("ratingsEnabled")].toBool())
        EXPECT_TRUE(radiosEnabled());
    else
        EXPECT_TRUE(radiosDisabled());
    const QJsonValue error = c[QStringLiteral("error")];
    // A null error means nothing may be recorded; otherwise exactly one error with that text must
    // be recorded.
    EXPECT_EQ(fake->errors, error.isNull() ? QStringList() : QStringList { error.toString() });

    // The choices are clicked in key order, which QJsonObject keeps sorted, so each rating follows
    // the one before it.
    const QJsonObject ratings = c[QStringLiteral("ratings")].toObject();
    for (auto it = ratings.begin(); it != ratings.end(); ++it) {
        const std::string choice = it.key().toStdString();
        SCOPED_TRACE(choice);
        // Clearing the errors lets each choice's expectation cover only its own click.
        fake->errors.clear();
        click(choice.c_str());
        const QJsonObject expected = it.value().toObject();
        // A choice changes only these three labels and the gauge; the rest of the report is not
        // compared again here.
        for (const char *cell : { "Label68", "Label72", "Label93" })
            EXPECT_EQ(label(cell)->text(), expected[QString::fromLatin1(cell)].toString()) << cell;
        const QJsonObject rated = expected[QStringLiteral("gauge")].toObject();
        EXPECT_EQ(gauge()->foreColor(), toolkitColour(rated[QStringLiteral("colour")].toString()));
        EXPECT_EQ(gauge()->progress(), rated[QStringLiteral("progress")].toInt());
        const QJsonValue ratingError = expected[QStringLiteral("error")];
        EXPECT_EQ(fake->errors,
            ratingError.isNull() ? QStringList() : QStringList { ratingError.toString() });
    }
}

// Each case listed is loaded from the "link" vectors and named by vectorName, so a failure names
// the case.
INSTANTIATE_TEST_SUITE_P(Vectors, LinkVectors,
    ::testing::ValuesIn(loadVectors("link",
        {
            "1-00000", // computed
            "1-00289", // computed on a system whose separator is a point
            "1-00005", // a text that is not a number, in the stations
            "1-00015", // an overflow in the stations
            "1-00056", // a distance of 0, in the path after the station columns
            "1-00271", // a level beyond the margin's rounding, after the link rows
        })),
    [](const auto &row) { return vectorName(row.param); });

// The chain: each input given opens the next one, and nothing further.

struct ChainStep
{
    // Label for SCOPED_TRACE, telling which step failed.
    const char *given;
    // Performs the user action for this step on the fixture.
    std::function<void(Form5 &)> give;
    // Controls that must be reachable once the action has run.
    std::vector<const char *> opened;
    // Controls that must still be unreachable after the action, proving the chain opened no
    // further than one input.
    std::vector<const char *> stillClosed;
};

class InputChain : public Form5
{
public:
    // Steps run in order and share the window, so each step starts from the state the step before
    // it left.
    void run(const std::vector<ChainStep> &steps)
    {
        for (const ChainStep &step : steps) {
            SCOPED_TRACE(step.given);
            step.give(*this);
            for (const char *name : step.opened)
                EXPECT_TRUE(reachable(name)) << name << " should be open";
            for (const char *name : step.stillClosed)
                EXPECT_FALSE(reachable(name)) << name << " should still be closed";
        }
    }
};

TEST_F(InputChain, AtFirstOnlyTheDistanceCanBeGiven)
{
    // Right after opening, only the distance can be given, and neither the inputs nor Calcular are
    // reachable.
    EXPECT_TRUE(reachable("Edit1"));
    for (const char *name :
        { "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10",
            "Edit11", "Edit12", "ComboBox1", "ComboBox2", "CheckBox1", "CheckBox2", "CheckBox3",
            "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "Button1" })
        EXPECT_FALSE(reachable(name)) << name;
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("00"));
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("0,000"));
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("Tipos Cabos"));
    // The combo shows "Tipos Cabos" as its edit text while no item is selected, so its index is
    // -1.
    EXPECT_EQ(combo("ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(gauge()->progress(), 5);
    EXPECT_EQ(gauge()->foreColor(), clRed);
    EXPECT_TRUE(radiosDisabled());
}

TEST_F(InputChain, CableListsLeadFromTheDistanceToCalcular)
{
    // With a frequency of 2,4 the cable lists are used: each step opens only the next input. For
    // example, Button1 stays closed after the cable of B is picked and opens only with the
    // connectors of B.
    run({
        { "distance", [](Form5 &f) { f.type("Edit1", QStringLiteral("5")); }, { "Edit2" },
            { "CheckBox1", "Edit3" } },
        { "frequency", [](Form5 &f) { f.type("Edit2", QStringLiteral("2,4")); },
            { "CheckBox1", "CheckBox2" }, { "Edit3", "ComboBox1" } },
        { "mW of A", [](Form5 &f) { f.click("CheckBox1"); }, { "Edit3" }, { "Edit4" } },
        { "power of A", [](Form5 &f) { f.type("Edit3", QStringLiteral("100")); }, { "Edit4" },
            { "ComboBox1" } },
        { "gain of A", [](Form5 &f) { f.type("Edit4", QStringLiteral("24")); }, { "ComboBox1" },
            { "Edit7", "Edit11" } },
        { "cable of A", [](Form5 &f) { f.pick("ComboBox1", QStringLiteral("LMR400")); },
            { "Edit7" }, { "CheckBox3", "Edit11" } },
        { "length of A", [](Form5 &f) { f.type("Edit7", QStringLiteral("10")); },
            { "CheckBox3", "CheckBox4" }, { "Edit8" } },
        { "spark gap of A", [](Form5 &f) { f.click("CheckBox3"); }, { "Edit8" }, { "CheckBox5" } },
        { "connectors of A", [](Form5 &f) { f.type("Edit8", QStringLiteral("2")); },
            { "CheckBox5", "CheckBox6" }, { "Edit5" } },
        { "DBm of B", [](Form5 &f) { f.click("CheckBox6"); }, { "Edit5" }, { "Edit6" } },
        { "power of B", [](Form5 &f) { f.type("Edit5", QStringLiteral("20")); }, { "Edit6" },
            { "ComboBox2" } },
        { "gain of B", [](Form5 &f) { f.type("Edit6", QStringLiteral("24")); }, { "ComboBox2" },
            { "Edit9", "Edit12" } },
        { "cable of B", [](Form5 &f) { f.pick("ComboBox2", QStringLiteral("RGC213")); },
            { "Edit9" }, { "CheckBox7", "Button1" } },
        { "length of B", [](Form5 &f) { f.type("Edit9", QStringLiteral("5")); },
            { "CheckBox7", "CheckBox8" }, { "Edit10", "Button1" } },
        { "spark gap of B", [](Form5 &f) { f.click("CheckBox8"); }, { "Edit10" }, { "Button1" } },
        { "connectors of B", [](Form5 &f) { f.type("Edit10", QStringLiteral("3")); }, { "Button1" },
            {} },
    });
    // The catalogue example typed this way must give the catalogue report and enable the choices
    // without any recorded error.
    click("Button1");
    expectCatalogueReport();
    EXPECT_TRUE(radiosEnabled());
    EXPECT_TRUE(fake->errors.isEmpty()) << fake->errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(InputChain, TypedAttenuationsLeadFromTheDistanceToCalcular)
{
    // A frequency of 5,8 takes the typed attenuation route, so Edit11 and Edit12 take the place of
    // the two lists. In this route the attenuation of B opens both the length of B and Calcular at
    // once.
    run({
        { "distance", [](Form5 &f) { f.type("Edit1", QStringLiteral("40")); }, { "Edit2" }, {} },
        { "frequency", [](Form5 &f) { f.type("Edit2", QStringLiteral("5,8")); },
            { "CheckBox1", "CheckBox2" }, { "ComboBox1", "ComboBox2", "Edit11", "Edit12" } },
        { "DBm of A", [](Form5 &f) { f.click("CheckBox2"); }, { "Edit3" }, { "Edit4" } },
        { "power of A", [](Form5 &f) { f.type("Edit3", QStringLiteral("15")); }, { "Edit4" },
            { "Edit11" } },
        { "gain of A", [](Form5 &f) { f.type("Edit4", QStringLiteral("24")); }, { "Edit11" },
            { "Edit7", "Edit12" } },
        { "attenuation of A", [](Form5 &f) { f.type("Edit11", QStringLiteral("25")); }, { "Edit7" },
            { "CheckBox3", "Edit12" } },
        { "length of A", [](Form5 &f) { f.type("Edit7", QStringLiteral("8")); },
            { "CheckBox3", "CheckBox4" }, {} },
        { "spark gap of A", [](Form5 &f) { f.click("CheckBox4"); }, { "Edit8" }, {} },
        { "connectors of A", [](Form5 &f) { f.type("Edit8", QStringLiteral("4")); },
            { "CheckBox5", "CheckBox6" }, { "Edit5" } },
        { "mW of B", [](Form5 &f) { f.click("CheckBox5"); }, { "Edit5" }, { "Edit12" } },
        { "power of B", [](Form5 &f) { f.type("Edit5", QStringLiteral("32")); }, { "Edit6" },
            { "Edit12" } },
        { "gain of B", [](Form5 &f) { f.type("Edit6", QStringLiteral("24")); }, { "Edit12" },
            { "Edit9", "Button1" } },
        { "attenuation of B", [](Form5 &f) { f.type("Edit12", QStringLiteral("30")); },
            { "Edit9", "Button1" }, { "CheckBox7" } },
        { "length of B", [](Form5 &f) { f.type("Edit9", QStringLiteral("5")); },
            { "CheckBox7", "CheckBox8" }, {} },
        { "spark gap of B", [](Form5 &f) { f.click("CheckBox7"); }, { "Edit10" }, {} },
        { "connectors of B", [](Form5 &f) { f.type("Edit10", QStringLiteral("2")); }, { "Button1" },
            {} },
    });
    // Both lists were set to "Outros" by the frequency, not by the user.
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("Outros"));
    EXPECT_EQ(combo("ComboBox2")->currentText(), QStringLiteral("Outros"));
    click("Button1");
    // The typed route computes a margin of -3 DB, which leaves the gauge red at 0.
    EXPECT_EQ(label("Label28")->text(), QStringLiteral("15.00"));
    EXPECT_EQ(label("Label27")->text(), QStringLiteral("15.05"));
    EXPECT_EQ(label("Label36")->text(), QStringLiteral("-4.00 DB"));
    EXPECT_EQ(label("Label43")->text(), QStringLiteral("-4.25 DB"));
    EXPECT_EQ(label("Label64")->text(), QStringLiteral("-139.75 DBm"));
    EXPECT_EQ(label("Label66")->text(), QStringLiteral("-85.00 DB"));
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("-3 DB"));
    EXPECT_EQ(gauge()->foreColor(), clRed);
    EXPECT_EQ(gauge()->progress(), 0);
}

TEST_F(InputChain, AttenuationOfAUncoversThatOfBOnceAPowerUnitOfBIsTicked)
{
    type("Edit1", QStringLiteral("40"));
    type("Edit2", QStringLiteral("5,8"));
    click("CheckBox2");
    type("Edit3", QStringLiteral("15"));
    type("Edit4", QStringLiteral("24"));
    type("Edit11", QStringLiteral("25"));
    // The attenuation of A does not open Edit12 while no power unit of B is ticked.
    EXPECT_FALSE(reachable("Edit12"));
    type("Edit7", QStringLiteral("8"));
    click("CheckBox4");
    type("Edit8", QStringLiteral("4"));
    click("CheckBox6");
    // Ticking the power unit of B does not open Edit12 on its own either.
    EXPECT_FALSE(reachable("Edit12"));
    type("Edit11", QStringLiteral("26"));
    // Only a new change to Edit11, made while a power unit of B is ticked, opens Edit12.
    EXPECT_TRUE(reachable("Edit12"));
}

TEST_F(InputChain, OutrosShowsTheOwnAttenuationAndClosesTheLengthAgain)
{
    type("Edit1", QStringLiteral("5"));
    type("Edit2", QStringLiteral("2,4"));
    click("CheckBox1");
    type("Edit3", QStringLiteral("100"));
    type("Edit4", QStringLiteral("24"));
    pick("ComboBox1", QStringLiteral("LMR400"));
    type("Edit7", QStringLiteral("10"));

    // Picking "Outros" shows Panel17 over the list and closes the length again, but keeps the
    // length already typed.
    pick("ComboBox1", QStringLiteral("Outros"));
    EXPECT_TRUE(control("Panel17")->isVisible());
    EXPECT_TRUE(reachable("Edit11"));
    EXPECT_FALSE(reachable("ComboBox1"));
    EXPECT_FALSE(reachable("Edit7"));
    EXPECT_EQ(edit("Edit7")->text(), QStringLiteral("10"));

    // Giving the own attenuation reopens the length.
    type("Edit11", QStringLiteral("25"));
    EXPECT_TRUE(reachable("Edit7"));

    // Another model, typed (the list lies under the panel), opens the length; the panel stays.
    typeInList("ComboBox1", QStringLiteral("outros"));
    EXPECT_TRUE(control("Panel17")->isVisible());
    EXPECT_TRUE(reachable("Edit7"));
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("outros"));
}

TEST_F(InputChain, TypedOutrosInLowerCaseIsJustAText)
{
    // The frequency 2,4 selects the lists route, so "outros" typed in lower case is treated as a
    // model name and not as the "Outros" item.
    type("Edit1", QStringLiteral("5"));
    type("Edit2", QStringLiteral("2,4"));
    paste("Edit6", QStringLiteral("24"));
    typeInList("ComboBox2", QStringLiteral("outros"));
    EXPECT_FALSE(control("Panel16")->isVisible());
    EXPECT_TRUE(reachable("Edit9"));
    typeInList("ComboBox2", QStringLiteral("LMR600"));
    EXPECT_EQ(combo("ComboBox2")->currentText(), QStringLiteral("LMR600"));
    // The list B items must stay exactly these six, in this order, so typed texts such as LMR600
    // are never inserted as items.
    const QStringList listB { QStringLiteral("RGC213"), QStringLiteral("LMR400"),
        QStringLiteral("CF 1/2"), QStringLiteral("CF 7/8"), QStringLiteral("CF 1 5/8"),
        QStringLiteral("Outros") };
    QStringList items;
    for (int i = 0; i < combo("ComboBox2")->count(); ++i)
        items << combo("ComboBox2")->itemText(i);
    EXPECT_EQ(items, listB);
}

TEST_F(InputChain, AttenuationOfBEnablesCalcularAtOnce)
{
    // With 5,8 the typed attenuation route is taken, and Calcular starts disabled.
    type("Edit1", QStringLiteral("5"));
    type("Edit2", QStringLiteral("5,8"));
    EXPECT_FALSE(control("Button1")->isEnabled());
    // Pasting the attenuation of B enables Calcular even though the connectors of B are still
    // closed.
    paste("Edit12", QStringLiteral("30"));
    EXPECT_TRUE(control("Button1")->isEnabled());
    EXPECT_FALSE(reachable("Edit10"));
}

// The frequency is checked by text, against "1,99" and "5,99"; against "4,99" it chooses the
// cable lists or typed attenuations.

enum class Source { Lists, Typed, Unchanged };
// How the frequency text reaches Edit2.
enum class Edit { Paste, Type, DeleteLastCharacter };

struct FrequencyCase
{
    const char *name;
    const char *text;
    Edit how;
    // True when the text must raise the range message and Edit2 must be reset to "2,4".
    bool rejected;
    Source source;
};

class FrequencyCheck : public Form5, public ::testing::WithParamInterface<FrequencyCase>
{
};

TEST_P(FrequencyCheck, RejectsOrChoosesTheCableSource)
{
    const FrequencyCase &c = GetParam();
    type("Edit1", QStringLiteral("5"));
    QString shownWhile;
    // Records Edit2's text while the message is on screen, to show that the rejected text is still
    // there at that moment.
    fake->whileMessageShown = [&] { shownWhile = edit("Edit2")->text(); };
    switch (c.how) {
    case Edit::Paste:
        paste("Edit2", text(c.text));
        break;
    case Edit::Type:
        type("Edit2", text(c.text));
        break;
    // Moves the cursor to the end without selecting, so Backspace turns the default "0,000" into
    // "0,00", the text that case expects.
    case Edit::DeleteLastCharacter:
        edit("Edit2")->end(false);
        QTest::keyClick(edit("Edit2"), Qt::Key_Backspace);
        break;
    }

    // A rejected text raises exactly one message and leaves "2,4" in Edit2.
    if (c.rejected) {
        EXPECT_EQ(
            fake->messages, QStringList { QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz.") });
        EXPECT_EQ(shownWhile, text(c.text)); // the text is replaced once the message is closed
        EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("2,4"));
    } else {
        EXPECT_TRUE(fake->messages.isEmpty());
        EXPECT_EQ(edit("Edit2")->text(), text(c.text));
    }
    // Both own attenuation panels are visible only on the typed route.
    const bool typed = c.source == Source::Typed;
    EXPECT_EQ(control("Panel17")->isVisible(), typed);
    EXPECT_EQ(control("Panel16")->isVisible(), typed);
    const QString model = c.source == Source::Typed ? QStringLiteral("Outros")
        : c.source == Source::Lists                 ? QStringLiteral("Escolha o Cabo")
                                                    : QStringLiteral("Tipos Cabos");
    EXPECT_EQ(combo("ComboBox1")->currentText(), model);
    EXPECT_EQ(combo("ComboBox2")->currentText(), model);
    // The power unit of A is reachable whatever happened, rejected texts included, since Edit2
    // then holds "2,4".
    EXPECT_TRUE(reachable("CheckBox1"));
    EXPECT_TRUE(fake->errors.isEmpty());
}

// Read as text comparisons: "5" and "4,9" are shorter prefixes and sort below "5,99" and "4,99";
// "10" sorts between "1,99" and "5,99" and is accepted. "5,990" sorts after "5,99" and is
// rejected, and "4,99" equals its bound, leaving the lists untouched. "5.8" sorts after "5,99"
// because '.' comes after ','; a leading blank sorts before "1,99".
INSTANTIATE_TEST_SUITE_P(Table, FrequencyCheck,
    ::testing::Values(FrequencyCase { "inRange", "2,4", Edit::Paste, false, Source::Lists },
        FrequencyCase { "upperBand", "5,8", Edit::Paste, false, Source::Typed },
        FrequencyCase { "fiveIsShorterThan5_99", "5", Edit::Paste, false, Source::Typed },
        FrequencyCase { "four", "4", Edit::Paste, false, Source::Lists },
        FrequencyCase { "four9IsShorterThan4_99", "4,9", Edit::Paste, false, Source::Lists },
        FrequencyCase { "exactly4_99", "4,99", Edit::Paste, false, Source::Unchanged },
        FrequencyCase { "justAbove4_99", "4,995", Edit::Paste, false, Source::Typed },
        FrequencyCase { "exactly5_99", "5,99", Edit::Paste, false, Source::Typed },
        FrequencyCase { "longerThan5_99", "5,990", Edit::Paste, true, Source::Lists },
        FrequencyCase { "tenSortsBetween", "10", Edit::Paste, false, Source::Lists },
        FrequencyCase { "one", "1", Edit::Paste, true, Source::Lists },
        FrequencyCase { "empty", "", Edit::Paste, true, Source::Lists },
        FrequencyCase { "zero", "0,00", Edit::Paste, true, Source::Lists },
        FrequencyCase { "pointInRange", "2.4", Edit::Paste, false, Source::Lists },
        FrequencyCase { "pointAfterFive", "5.8", Edit::Paste, true, Source::Lists },
        FrequencyCase { "six", "6", Edit::Paste, true, Source::Lists },
        FrequencyCase { "fifty", "50", Edit::Paste, true, Source::Lists },
        FrequencyCase { "leadingBlank", " 5,8", Edit::Paste, true, Source::Lists },
        FrequencyCase { "typingOneIsRejectedAtOnce", "1", Edit::Type, true, Source::Lists },
        FrequencyCase { "typingFiveAndAHalf", "5,5", Edit::Type, false, Source::Typed },
        FrequencyCase {
            "deletingTheLastZero", "0,00", Edit::DeleteLastCharacter, true, Source::Lists },
        FrequencyCase { "clearing", "", Edit::Type, true, Source::Lists }),
    RowName());

TEST_F(Form5, ListsAfterTypedAttenuationsLeaveCalcularAsItIs)
{
    // The catalogue example ends on the lists route with Calcular enabled.
    typeCatalogueExample();
    EXPECT_TRUE(control("Button1")->isEnabled());
    // Switching to the typed route disables Calcular.
    type("Edit2", QStringLiteral("5,8"));
    EXPECT_FALSE(control("Button1")->isEnabled());
    // Going back to the lists resets list B to "Escolha o Cabo" and keeps Calcular disabled until
    // the last input of B is given again.
    type("Edit2", QStringLiteral("2,4"));
    EXPECT_FALSE(control("Panel17")->isVisible());
    EXPECT_EQ(combo("ComboBox2")->currentText(), QStringLiteral("Escolha o Cabo"));
    EXPECT_FALSE(control("Button1")->isEnabled());
    type("Edit10", QStringLiteral("4"));
    EXPECT_TRUE(control("Button1")->isEnabled());
}

// Check box pairs: a tick unticks the partner, whose handler runs nested; clicking the ticked box
// leaves both unticked. Each click opens the next input either way.

struct PairCase
{
    // Label of the case in the test name.
    const char *name;
    const char *first;
    const char *second;
    // The input that each click on either box must enable.
    const char *opens;
};

class CheckBoxPairs : public Form5, public ::testing::WithParamInterface<PairCase>
{
};

TEST_P(CheckBoxPairs, AtMostOneIsTicked)
{
    const PairCase &c = GetParam();
    typeCatalogueExample();
    // Both boxes start unticked and the opened input disabled, so that each click's effect can be
    // seen by itself.
    for (const char *name : { c.first, c.second })
        check(name)->setChecked(false);
    QWidget *opened = control(c.opens);
    opened->setEnabled(false);

    struct Step
    {
        const char *clicked;
        bool firstTicked;
        bool secondTicked;
    };
    // Tick the first box; tick the second, which unticks the first; click the ticked second box,
    // which leaves both unticked; then tick the first again.
    for (const Step &step : { Step { c.first, true, false }, Step { c.second, false, true },
             Step { c.second, false, false }, Step { c.first, true, false } }) {
        SCOPED_TRACE(step.clicked);
        click(step.clicked);
        EXPECT_EQ(check(c.first)->isChecked(), step.firstTicked);
        EXPECT_EQ(check(c.second)->isChecked(), step.secondTicked);
        EXPECT_TRUE(opened->isEnabled());
        // Disabled again after each step, so the next click must enable it anew.
        opened->setEnabled(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CheckBoxPairs,
    ::testing::Values(PairCase { "powerUnitOfA", "CheckBox1", "CheckBox2", "Edit3" },
        PairCase { "sparkGapOfA", "CheckBox3", "CheckBox4", "Edit8" },
        PairCase { "powerUnitOfB", "CheckBox5", "CheckBox6", "Edit5" },
        PairCase { "sparkGapOfB", "CheckBox7", "CheckBox8", "Edit10" }),
    RowName());

// After a computation every change of an input disables the sensitivity choices, but a power
// unit tick.

struct ChangeCase
{
    // Label of the case in the test name.
    const char *name;
    // The single change made after Calcular.
    std::function<void(Form5 &)> change;
    // True only for the power unit ticks, CheckBox1, CheckBox2, CheckBox5 and CheckBox6.
    bool choicesStayEnabled;
};

class ChangesAfterCalcular : public Form5, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangesAfterCalcular, DisableTheChoicesButForPowerUnits)
{
    typeCatalogueExample();
    click("Button1");
    // The assertion stops the case if the computation did not enable the choices, because the
    // change could then prove nothing.
    ASSERT_TRUE(radiosEnabled());
    GetParam().change(*this);
    if (GetParam().choicesStayEnabled)
        EXPECT_TRUE(radiosEnabled());
    else
        EXPECT_TRUE(radiosDisabled());
    expectCatalogueReport(); // the report stays until the next computation
}

std::function<void(Form5 &)> pasting(const char *name)
{
    // Pastes "7" over the named edit, replacing its content.
    return [name](Form5 &f) { f.paste(name, QStringLiteral("7")); };
}

std::function<void(Form5 &)> clicking(const char *name)
{
    return [name](Form5 &f) { f.click(name); };
}

INSTANTIATE_TEST_SUITE_P(Inputs, ChangesAfterCalcular,
    ::testing::Values(ChangeCase { "Edit1", pasting("Edit1"), false },
        ChangeCase { "Edit2", [](Form5 &f) { f.paste("Edit2", QStringLiteral("2,45")); }, false },
        ChangeCase { "Edit3", pasting("Edit3"), false },
        ChangeCase { "Edit4", pasting("Edit4"), false },
        ChangeCase { "Edit5", pasting("Edit5"), false },
        ChangeCase { "Edit6", pasting("Edit6"), false },
        ChangeCase { "Edit7", pasting("Edit7"), false },
        ChangeCase { "Edit8", pasting("Edit8"), false },
        ChangeCase { "Edit9", pasting("Edit9"), false },
        ChangeCase { "Edit10", pasting("Edit10"), false },
        ChangeCase { "Edit11", pasting("Edit11"), false },
        ChangeCase { "Edit12", pasting("Edit12"), false },
        ChangeCase {
            "ComboBox1", [](Form5 &f) { f.pick("ComboBox1", QStringLiteral("CF 1/2")); }, false },
        ChangeCase { "ComboBox2",
            [](Form5 &f) { f.typeInList("ComboBox2", QStringLiteral("LMR600")); }, false },
        ChangeCase { "CheckBox1", clicking("CheckBox1"), true },
        ChangeCase { "CheckBox2", clicking("CheckBox2"), true },
        ChangeCase { "CheckBox3", clicking("CheckBox3"), false },
        ChangeCase { "CheckBox4", clicking("CheckBox4"), false },
        ChangeCase { "CheckBox5", clicking("CheckBox5"), true },
        ChangeCase { "CheckBox6", clicking("CheckBox6"), true },
        ChangeCase { "CheckBox7", clicking("CheckBox7"), false },
        ChangeCase { "CheckBox8", clicking("CheckBox8"), false }),
    RowName());

TEST_F(Form5, CalcularClearsTheChoiceWithoutRatingAgain)
{
    typeCatalogueExample();
    click("Button1");
    click("RadioButton4");
    // RadioButton4 rates the catalogue example's link at a margin of 40 DB.
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("40 DB"));
    EXPECT_TRUE(radio("RadioButton4")->isChecked());

    // Calcular recomputes the catalogue report, with a margin of 28 and a green gauge, and leaves
    // no choice ticked.
    click("Button1");
    expectCatalogueReport();
    for (const char *name : { "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4" })
        EXPECT_FALSE(radio(name)->isChecked()) << name;

    // Rating again with the same choice gives the same 40 DB, now with the purple gauge at its top
    // value of 29.
    click("RadioButton4");
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("40 DB"));
    EXPECT_EQ(label("Label72")->text(), QStringLiteral("1.0 Mbps"));
    EXPECT_EQ(label("Label93")->text(), QStringLiteral(" (-94 DBm)"));
    EXPECT_EQ(gauge()->foreColor(), clPurple);
    EXPECT_EQ(gauge()->progress(), 29);
}

TEST_F(Form5, DistanceZeroFailsAfterTheStationColumns)
{
    typeCatalogueExample();
    click("Button1");
    click("RadioButton2");
    // A distance of 0 and a new antenna gain of A are given after RadioButton2 has rated the first
    // computation.
    paste("Edit1", QStringLiteral("0"));
    paste("Edit4", QStringLiteral("30"));
    click("Button1");

    // The division by zero is recorded as exactly one error.
    EXPECT_EQ(fake->errors, QStringList { QStringLiteral("Floating point division by zero") });
    EXPECT_EQ(label("Label29")->text(), QStringLiteral("30")); // written before the failure
    // The link rows and the RadioButton2 rating still show the first computation's values, since
    // the failure came before they were written again.
    EXPECT_EQ(label("Label64")->text(), QStringLiteral("-114.02 DBm"));
    EXPECT_EQ(label("Label66")->text(), QStringLiteral("-54.09 DB"));
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("33 DB"));
    EXPECT_EQ(label("Label72")->text(), QStringLiteral("5.5 Mbps"));
    EXPECT_EQ(gauge()->foreColor(), clPurple);
    EXPECT_EQ(gauge()->progress(), 29);
    // After the failure the choices are disabled, but RadioButton2 keeps its tick.
    EXPECT_TRUE(radiosDisabled());
    EXPECT_TRUE(radio("RadioButton2")->isChecked());
}

// Power unit ticks leave the choices enabled; a level beyond the 64-bit range then fails the
// margin's rounding after the link rows are written, and each choice fails the same way.
TEST_F(Form5, LevelBeyondRoundingFailsCalcularAndTheChoices)
{
    typeCatalogueExample();
    // 1E19 entered as power in mW on both stations, with CheckBox5 ticked as the power unit of B.
    type("Edit3", QStringLiteral("1E19"));
    type("Edit5", QStringLiteral("1E19"));
    click("CheckBox5");
    // Both 4.3429 x ln(1E19) = 189.998 dBm: the weaker level is A to B, -54.0938 + 169.998.
    click("Button1");
    ASSERT_TRUE(fake->errors.isEmpty());
    // The margin is 189.998 - 54.0938 - 20 + 2 x 24 - 5.59 = 198 when rounded, as the report shows
    // it.
    ASSERT_EQ(label("Label68")->text(), QStringLiteral("198 DB"));
    // Ticking the DBm boxes leaves the choices enabled, as the power unit cases above require, and
    // makes 1E19 a level in dBm.
    click("CheckBox2");
    click("CheckBox6");

    click("Button1");
    EXPECT_EQ(fake->errors, QStringList { QStringLiteral("Invalid floating point operation") });
    // The station column is written with the new level before the margin's rounding fails.
    EXPECT_EQ(label("Label28")->text(), QStringLiteral("10000000000000000000.00"));
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("198 DB"));
    EXPECT_EQ(gauge()->foreColor(), clPurple);
    EXPECT_TRUE(radiosEnabled());

    // The level that could not be rated was not kept: the choices rate the last complete
    // computation's, 116 dBm, against -91 dBm.
    fake->errors.clear();
    click("RadioButton3");
    // Errors are joined into the failure message so any unexpected error is shown.
    EXPECT_TRUE(fake->errors.isEmpty()) << fake->errors.join(u'|').toStdString();
    EXPECT_EQ(label("Label68")->text(), QStringLiteral("207 DB"));
    EXPECT_EQ(label("Label72")->text(), QStringLiteral("2.0 Mbps"));
}

TEST_F(Form5, PointSeparatorSystemComputesTheCatalogueExample)
{
    open('.');
    typeCatalogueExample(QStringLiteral("2.4"));
    click("Button1");
    EXPECT_TRUE(fake->errors.isEmpty()) << fake->errors.join(QLatin1Char('|')).toStdString();
    expectCatalogueReport();
}

TEST_F(Form5, MinimizarHidesAndShowingAgainFindsEverythingAsLeft)
{
    typeCatalogueExample();
    click("Button1");
    click("RadioButton3");
    paste("Edit7", QStringLiteral("12"));
    const QStringList before = stateOf(form.get());

    form->hide();
    // The click is queued with a zero timer, so it runs inside the modal loop that exec starts
    // next; exec then returns Rejected.
    QTimer::singleShot(0, form.get(), [this] { click("Button2"); });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());

    form->show();
    // Showing the window again must restore every control as it was, including the pasted length
    // and the chosen rating.
    EXPECT_EQ(stateOf(form.get()), before);
}

// Return moves the focus along the tab order, never reaches the control and never clicks.

struct ReturnCase
{
    const char *name;
    // When false, only the distance and frequency are given, so the chain leaves most inputs
    // closed.
    bool typed; // the catalogue example typed in first
    // Control given the focus before Return is pressed.
    const char *from;
    // Control whose focus target must hold the focus afterwards.
    const char *to;
};

class ReturnKey : public Form5, public ::testing::WithParamInterface<ReturnCase>
{
};

TEST_P(ReturnKey, MovesToTheNextControlThatCanTakeTheFocus)
{
    const ReturnCase &c = GetParam();
    if (c.typed) {
        typeCatalogueExample();
    } else {
        type("Edit1", QStringLiteral("5"));
        type("Edit2", QStringLiteral("2,4"));
    }
    // Snapshot of the window so the test can show that Return changed nothing but the focus.
    const QStringList before = stateOf(form.get());
    pressReturn(c.from);
    EXPECT_EQ(QApplication::focusWidget(), focusTarget(control(c.to)));
    EXPECT_EQ(stateOf(form.get()), before);
    // Return must not trigger the frequency message or any other message.
    EXPECT_TRUE(fake->messages.isEmpty());
}

// For example, from Edit2 the focus passes over the closed inputs to CheckBox1, from Button2 it
// wraps round to Edit1, and from Button1 it moves on to PageControl1 without clicking Calcular.
INSTANTIATE_TEST_SUITE_P(TabOrder, ReturnKey,
    ::testing::Values(ReturnCase { "frequencyPassesOverClosedBoxes", false, "Edit2", "CheckBox1" },
        ReturnCase { "overTheCoveredCheckBoxes", false, "CheckBox2", "PageControl1" },
        ReturnCase { "checkBoxIsNotTicked", false, "CheckBox1", "CheckBox2" },
        ReturnCase { "lastWrapsToTheFirst", false, "Button2", "Edit1" },
        ReturnCase { "alongTheEdits", true, "Edit3", "Edit4" },
        ReturnCase { "listKeepsItsText", true, "ComboBox1", "Edit7" },
        ReturnCase { "calcularIsNotClicked", true, "Button1", "PageControl1" }),
    RowName());

TEST_F(Form5, TypedListTextIsKeptAsTypedThroughReturnAndFocusLoss)
{
    typeCatalogueExample();
    QComboBox *list = combo("ComboBox1");
    list->setFocus();
    // "lmr400" is typed although the list holds "LMR400".
    typeInList("ComboBox1", QStringLiteral("lmr400"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    edit("Edit1")->setFocus();
    EXPECT_EQ(list->currentText(), QStringLiteral("lmr400"));
    // findText matches case-sensitively by default, so -1 means no "lmr400" item was added and the
    // edit text was not replaced by "LMR400".
    EXPECT_EQ(list->findText(QStringLiteral("lmr400")), -1);
}

// The window as laid out.

TEST_F(Form5, CoversHideTheirControlsCompletely)
{
    // Each panel must be the widget found, or an ancestor of it, at all four corners of every
    // control it covers. Panel17 and Panel16 cover the lists together with their own covers.
    const std::vector<std::pair<const char *, std::vector<const char *>>> covers {
        { "Panel1", { "Edit2" } },
        { "Panel9", { "CheckBox1", "CheckBox2" } },
        { "Panel3", { "Edit3" } },
        { "Panel4", { "Edit4" } },
        { "Panel5", { "ComboBox1" } },
        { "Panel6", { "Edit7" } },
        { "Panel2", { "CheckBox3", "CheckBox4" } },
        { "Panel8", { "Edit8" } },
        { "Panel10", { "CheckBox5", "CheckBox6" } },
        { "Panel7", { "Edit5" } },
        { "Panel11", { "Edit6" } },
        { "Panel12", { "ComboBox2" } },
        { "Panel13", { "Edit9" } },
        { "Panel14", { "CheckBox7", "CheckBox8" } },
        { "Panel15", { "Edit10" } },
        { "Panel17", { "Label15", "ComboBox1", "Panel5" } },
        { "Panel16", { "Label19", "ComboBox2", "Panel12" } },
        { "Panel18", { "Edit11" } },
        { "Panel19", { "Edit12" } },
    };
    for (const auto &[panelName, covered] : covers) {
        QWidget *panel = control(panelName);
        if (panel->isHidden())
            panel->show(); // the own attenuation panels: they lie over the list covers

        for (const char *name : covered) {
            QWidget *beneath = control(name);
            // childAt takes window coordinates, so each covered control's area is mapped into the
            // window first.
            const QRect area(beneath->mapTo(form.get(), QPoint()), beneath->size());
            // QRect's right and bottom edges lie inside the rectangle, so all four corners fall on
            // the covered control.
            for (const QPoint corner :
                { area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight() }) {
                QWidget *hit = form->childAt(corner);
                EXPECT_TRUE(hit == panel || panel->isAncestorOf(hit))
                    << panelName << " does not cover " << name;
            }
        }
    }
}

TEST_F(Form5, WindowTextsFontAndCaptions)
{
    EXPECT_EQ(form->size(), QSize(736, 505));
    EXPECT_EQ(form->windowTitle(), text("   Calculo de sensibilidade dos rádios de um enlace"));
    // QFontInfo gives the font as resolved, so the pixel size checked is the one actually used.
    EXPECT_EQ(QFontInfo(form->font()).pixelSize(), 11);
    EXPECT_EQ(control<QPushButton>("Button1")->text(), QStringLiteral("Calcular"));
    EXPECT_EQ(control<QPushButton>("Button2")->text(), QStringLiteral("Minimizar"));
    // Before any computation Label72 holds its caption with a trailing blank.
    EXPECT_EQ(label("Label72")->text(), QStringLiteral("11 Mbps "));
    EXPECT_EQ(label("Label67")->text(), QStringLiteral("Margem "));
    EXPECT_EQ(label("Label56")->text(), QStringLiteral("Total de perdas= "));
    EXPECT_EQ(label("Label64")->text(), text("Atenuaçao"));
    EXPECT_EQ(radio("RadioButton3")->text(), QStringLiteral("- 91 DBm"));
    EXPECT_EQ(label("Label5")->toolTip(),
        text("Digite a frequência exata dos rádios A e B.\n"
             "Use sempre VIRGULA para expressar decimais"));
    EXPECT_EQ(label("Label87")->toolTip(),
        text("Quantos conectores existem entre o rádio e antena.\n"
             "Menos o centelhador."));
    EXPECT_EQ(edit("Edit2")->toolTip(), text("Digite a frequência exata dos rádios A e B."));
    EXPECT_EQ(label("Label89")->toolTip(),
        text("Veja nas especificações do cabo  a taxa de perda para cada 100 metros."));
}

TEST_F(Form5, EveryInputIsNamedByItsCaption)
{
    const std::vector<std::pair<const char *, const char *>> captions {
        { "Edit1", "Distância em KM:" },
        { "Edit2", "Frequência em Ghz: " },
        { "Edit3", "mW/DBm" },
        { "Edit5", "mW/DBm" },
        { "Edit4", "Antena  DBi:" },
        { "Edit6", "Antena  DBi:" },
        { "ComboBox1", "Modelo do cabo:" },
        { "ComboBox2", "Modelo do cabo:" },
        { "Edit11", "Atenuação (DB/100m)" },
        { "Edit12", "Atenuação (DB/100m)" },
        { "Edit7", "Distancia cabo em metros:" },
        { "Edit9", "Distancia cabo em metros:" },
        { "CheckBox3", "Usa Centelhador?" },
        { "CheckBox7", "Usa Centelhador?" },
        { "Edit8", "Total Conectores:" },
        { "Edit10", "Total Conectores:" },
    };
    // Every label in the window is searched, so a second label naming the same input would show up
    // in the list and fail the comparison.
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (const auto &[input, caption] : captions) {
        QStringList named;
        for (const QLabel *l : labels)
            if (l->buddy() == control(input))
                named << l->text();
        // Each input must be named by exactly one label carrying this caption.
        EXPECT_EQ(named, QStringList { text(caption) }) << input;
    }
}

// The gauge tells a screen reader the rating.

TEST_F(Form5, GaugeTellsAScreenReaderTheRating)
{
    typeCatalogueExample();
    click("Button1");
    // Query the accessibility interface a screen reader would use for the gauge.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(gauge());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::ProgressBar);
    ASSERT_NE(reader->valueInterface(), nullptr);
    EXPECT_EQ(reader->valueInterface()->currentValue().toInt(), 28);
    // The maximum is 29, the progress the purple gauge shows at the top of the ratings.
    EXPECT_EQ(reader->valueInterface()->maximumValue().toInt(), 29);
    // The description follows the gauge colour: green at 28 in the catalogue report.
    EXPECT_EQ(reader->text(QAccessible::Description), QStringLiteral("verde"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Margem"));

    // RadioButton2 raises the rating to the top value of 29, and the description follows the
    // change to purple.
    click("RadioButton2");
    EXPECT_EQ(reader->valueInterface()->currentValue().toInt(), 29);
    EXPECT_EQ(reader->text(QAccessible::Description), QStringLiteral("roxo"));
}

} // namespace
