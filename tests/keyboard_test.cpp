// The keyboard alone: in the main window the focus from the start, Tab, the arrows, Space and F6
// from the categories to every command, and the commands' own keys; in the link calculator Tab
// and Return along the controls the user can see, never onto a covered one.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "link/Unit5.h"
#include "platform/combobox.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

// The control a focused widget belongs to: the text box of a combo box is the combo box, the tab
// bar of PageControl1 is PageControl1.
QWidget *controlOf(QWidget *focused)
{
    while (focused
        && (focused->objectName().isEmpty()
            || focused->objectName().startsWith(QLatin1String("qt_"))))
        focused = focused->parentWidget();
    return focused;
}

std::string controlName(QWidget *focused)
{
    const QWidget *control = controlOf(focused);
    return control ? control->objectName().toStdString() : std::string("(none)");
}

std::string focusedName()
{
    return controlName(QApplication::focusWidget());
}

// A calculator window that records being shown modally instead of waiting for the user.
class RecordingDialog final : public QDialog
{
public:
    int exec() override
    {
        ++shown;
        return QDialog::Rejected;
    }
    int shown = 0;
};

class MainWindowKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.existingFiles = { QStringLiteral("aulas\\wir2.pdf"),
            QStringLiteral("edison\\edison.exe") };
        form = std::make_unique<TForm1>(
            fake.services(), Platform::makerSite(), [] { return QString(); });
        form->attachCalculators(
            [this] { return &linkCalculator; }, [this] { return &partsBudget; });
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void choose(const char *radio) const { click(control(form.get(), radio)); }
    void pick(const char *box, const QString &item) const
    {
        pickItem(control<Platform::TComboBox>(form.get(), box), item);
    }
    // A key typed in the window: it goes to the focused control, unless it is a key of the
    // window. Headless, the window is made active again first, once the events still pending are
    // delivered, since a closed list's window can take the activation back.
    void press(QKeyCombination key) const
    {
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form->windowHandle(), key.key(), key.keyboardModifiers());
    }
    bool checked(const char *radio) const
    {
        return control<QRadioButton>(form.get(), radio)->isChecked();
    }

    FakeServices fake;
    RecordingDialog linkCalculator;
    RecordingDialog partsBudget;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowKeys, EachSpeedButtonHasAKeyNamedInItsHint)
{
    const std::vector<std::pair<const char *, const char *>> hints {
        { "SpeedButton11", "Abrir arquivo PDF (Alt+A)" },
        { "SpeedButton13", "Executar Simulador Edison (Alt+E)" },
        { "SpeedButton2", "Alt+O" },
        { "SpeedButton12", "Encerra programa (Alt+S, Ctrl+Q)" },
    };
    for (const auto &[name, hint] : hints)
        EXPECT_EQ(control(form.get(), name)->toolTip(), QString::fromLatin1(hint)) << name;
    // The captions look as they did: no mnemonic marks.
    const std::vector<std::pair<const char *, const char *>> captions {
        { "SpeedButton11", "Abrir" },
        { "SpeedButton13", "Simulador Edison" },
        { "SpeedButton2", "Omni 8Dbi" },
        { "SpeedButton12", "Sair" },
    };
    for (const auto &[name, caption] : captions)
        EXPECT_EQ(control<QToolButton>(form.get(), name)->text(), QString::fromLatin1(caption))
            << name;
}

TEST_F(MainWindowKeys, StartsWithTheFocusShownOnTheFirstCategory)
{
    QWidget *first = control(form.get(), "RadioButton1");
    EXPECT_EQ(QApplication::focusWidget(), first);
    for (const char *radio : { "RadioButton1", "RadioButton2", "RadioButton3" })
        EXPECT_FALSE(checked(radio)) << radio;
    const QImage focused = first->grab().toImage();
    first->clearFocus();
    EXPECT_NE(first->grab().toImage(), focused) << "the focus is not drawn";
}

// From the focus on the first category, nothing chosen yet.
TEST_F(MainWindowKeys, ArrowsMoveAmongTheCategoriesAndChooseOnceOneIsChosen)
{
    struct Step
    {
        const char *name;
        Qt::Key key;
        const char *focused;
        const char *chosen; // none: no category is chosen
    };
    // "HDs" and "Wireless" side by side, "Eletronica" under "HDs".
    const Step steps[] = {
        { "Right", Qt::Key_Right, "RadioButton3", nullptr },
        { "Down", Qt::Key_Down, "RadioButton2", nullptr },
        { "Space", Qt::Key_Space, "RadioButton2", "RadioButton2" },
        { "Up", Qt::Key_Up, "RadioButton1", "RadioButton1" },
        { "Right", Qt::Key_Right, "RadioButton3", "RadioButton3" },
        { "Left", Qt::Key_Left, "RadioButton1", "RadioButton1" },
        { "Down", Qt::Key_Down, "RadioButton2", "RadioButton2" },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        press(step.key);
        EXPECT_EQ(focusedName(), step.focused);
        for (const char *radio : { "RadioButton1", "RadioButton2", "RadioButton3" }) {
            const bool chosen = step.chosen && QLatin1String(radio) == QLatin1String(step.chosen);
            EXPECT_EQ(checked(radio), chosen) << radio;
        }
    }
    // The category chosen by the keyboard is chosen as a click chooses it.
    EXPECT_TRUE(control(form.get(), "ComboBox1")->isEnabled());
    EXPECT_EQ(control<QLabel>(form.get(), "Label22")->text(), QStringLiteral("Eletrônica Básica"));
}

TEST_F(MainWindowKeys, TheKeyboardAloneChoosesACategoryADocumentAndEveryCommand)
{
    press(Qt::Key_Right); // "Wireless"
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "ComboBox3");
    press(Qt::Key_Down); // "Wireless 1"
    press(Qt::Key_Down);
    EXPECT_EQ(
        control<QComboBox>(form.get(), "ComboBox3")->currentText(), QStringLiteral("Wireless 2"));
    EXPECT_EQ(control<QLabel>(form.get(), "Label22")->text(), QStringLiteral("Poluição RF"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "SpeedButton11");
    press(Qt::Key_Space);
    EXPECT_EQ(fake.opened, QStringList { QStringLiteral("aulas\\wir2.pdf") });
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "SpeedButton13"); // "Calculo Enlace"
    press(Qt::Key_Space);
    EXPECT_EQ(linkCalculator.shown, 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "SpeedButton2"); // "Omni 8Dbi"
    press(Qt::Key_Space);
    EXPECT_EQ(partsBudget.shown, 1);

    // Back to the categories, where the arrow chooses "Eletronica", and on to the simulator.
    for (int i = 0; i < 4; ++i)
        press(QKeyCombination(Qt::SHIFT, Qt::Key_Backtab));
    EXPECT_EQ(focusedName(), "RadioButton3");
    press(Qt::Key_Down);
    EXPECT_TRUE(checked("RadioButton2"));
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "SpeedButton13"); // "Simulador Edison"
    press(Qt::Key_Space);
    EXPECT_EQ(fake.started, QStringList { QStringLiteral("edison\\EDISON.EXE") });
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
}

// The commands take the focus from the keyboard only: a click on one leaves it where it was.
TEST_F(MainWindowKeys, AClickOnACommandLeavesTheFocusWhereItWas)
{
    choose("RadioButton3");
    control(form.get(), "ComboBox3")->setFocus();
    for (const char *command : { "SpeedButton11", "SpeedButton13", "SpeedButton2" }) {
        click(control(form.get(), command));
        EXPECT_EQ(focusedName(), "ComboBox3") << command;
    }
    EXPECT_EQ(linkCalculator.shown + partsBudget.shown, 2);
}

// What the user has chosen, and where Tab and F6 go round from the categories.
struct MainStage
{
    const char *name;
    const char *category; // clicked; none: no category chosen
    bool notice; // the notice panel shown
    std::vector<std::string> tabStops;
    std::vector<std::string> areas; // where F6 goes in each area
};

const std::vector<MainStage> mainStages {
    { "noCategory", nullptr, false, { "RadioButton1", "SpeedButton11", "SpeedButton12" },
        { "RadioButton1", "SpeedButton11" } },
    { "hardDisks", "RadioButton1", false,
        { "RadioButton1", "ComboBox2", "SpeedButton11", "SpeedButton12" },
        { "RadioButton1", "ComboBox2", "SpeedButton11" } },
    { "electronics", "RadioButton2", false,
        { "RadioButton2", "ComboBox1", "SpeedButton11", "SpeedButton13", "SpeedButton12" },
        { "RadioButton2", "ComboBox1", "SpeedButton11" } },
    { "wireless", "RadioButton3", false,
        { "RadioButton3", "ComboBox3", "SpeedButton11", "SpeedButton13", "SpeedButton2",
            "SpeedButton12" },
        { "RadioButton3", "ComboBox3", "SpeedButton11" } },
    { "wirelessWithNotice", "RadioButton3", true,
        { "RadioButton3", "ComboBox3", "SpeedButton11", "SpeedButton13", "SpeedButton2",
            "SpeedButton12", "page" },
        { "RadioButton3", "ComboBox3", "SpeedButton11", "page" } },
    { "noCategoryWithNotice", nullptr, true,
        { "RadioButton1", "SpeedButton11", "SpeedButton12", "page" },
        { "RadioButton1", "SpeedButton11", "page" } },
};

class MainWindowStage : public MainWindowKeys, public ::testing::WithParamInterface<MainStage>
{
protected:
    void SetUp() override
    {
        MainWindowKeys::SetUp();
        if (GetParam().category)
            choose(GetParam().category);
        if (GetParam().notice)
            control(form.get(), "Panel1")->show();
        ASSERT_EQ(focusedName(), GetParam().tabStops.front());
    }

    // Where the focus goes at each of `count` presses of the key, starting from the categories.
    std::vector<std::string> walk(QKeyCombination key, std::size_t count) const
    {
        std::vector<std::string> reached;
        for (std::size_t i = 0; i < count; ++i) {
            press(key);
            reached.push_back(focusedName());
        }
        return reached;
    }
};

// The stops one after the other, from the one after the first, round the window twice.
std::vector<std::string> roundTwice(const std::vector<std::string> &stops)
{
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= 2 * stops.size(); ++i)
        expected.push_back(stops[i % stops.size()]);
    return expected;
}

std::vector<std::string> reversed(std::vector<std::string> stops)
{
    std::reverse(stops.begin() + 1, stops.end());
    return stops;
}

TEST_P(MainWindowStage, TabAndShiftTabGoRoundTheControlsInOrder)
{
    const std::vector<std::string> &stops = GetParam().tabStops;
    EXPECT_EQ(walk(Qt::Key_Tab, 2 * stops.size()), roundTwice(stops));
    EXPECT_EQ(walk(QKeyCombination(Qt::SHIFT, Qt::Key_Backtab), 2 * stops.size()),
        roundTwice(reversed(stops)));
}

TEST_P(MainWindowStage, F6AndShiftF6GoFromAreaToArea)
{
    const std::vector<std::string> &areas = GetParam().areas;
    EXPECT_EQ(walk(Qt::Key_F6, 2 * areas.size()), roundTwice(areas));
    EXPECT_EQ(walk(QKeyCombination(Qt::SHIFT, Qt::Key_F6), 2 * areas.size()),
        roundTwice(reversed(areas)));
}

// Each control is drawn otherwise with the focus than without. The notice panel's page is the
// browser's own control, which does not draw its focus yet, and is left out.
TEST_P(MainWindowStage, EachStopShowsTheFocus)
{
    std::map<std::string, std::pair<QWidget *, QImage>> focusedLook;
    for (std::size_t i = 0; i < GetParam().tabStops.size(); ++i) {
        QWidget *focused = controlOf(QApplication::focusWidget());
        if (focused->objectName() != QLatin1String("page"))
            focusedLook[focusedName()] = { focused, focused->grab().toImage() };
        press(Qt::Key_Tab);
    }
    QApplication::focusWidget()->clearFocus();
    for (const auto &[name, look] : focusedLook)
        EXPECT_NE(look.first->grab().toImage(), look.second) << name << ": the focus is not drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, MainWindowStage, ::testing::ValuesIn(mainStages), TestRows::RowName());

// A key of a command the chosen category does not offer: its button is greyed or hidden.
struct UnofferedCase
{
    const char *name;
    const char *category; // clicked; none: no category chosen
    QKeyCombination key;
    const char *focused; // the categories' stop
};

class UnofferedCommand : public MainWindowKeys, public ::testing::WithParamInterface<UnofferedCase>
{
};

TEST_P(UnofferedCommand, StartsNothingAndTakesTheFocusToTheCategories)
{
    const UnofferedCase &c = GetParam();
    if (c.category)
        choose(c.category);
    control(form.get(), "SpeedButton11")->setFocus(Qt::TabFocusReason);
    press(c.key);
    EXPECT_EQ(focusedName(), c.focused);
    QTest::qWait(300); // longer than a pressed button's moment
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_EQ(linkCalculator.shown + partsBudget.shown, 0);
    EXPECT_TRUE(c.category == nullptr || checked(c.category)) << "the category changed";
}

INSTANTIATE_TEST_SUITE_P(Keys, UnofferedCommand,
    ::testing::Values(
        UnofferedCase { "simulatorBeforeACategory", nullptr, Qt::ALT | Qt::Key_E, "RadioButton1" },
        UnofferedCase { "antennaBeforeACategory", nullptr, Qt::ALT | Qt::Key_O, "RadioButton1" },
        UnofferedCase {
            "simulatorInHardDisks", "RadioButton1", Qt::ALT | Qt::Key_E, "RadioButton1" },
        UnofferedCase { "antennaInHardDisks", "RadioButton1", Qt::ALT | Qt::Key_O, "RadioButton1" },
        UnofferedCase {
            "antennaInElectronics", "RadioButton2", Qt::ALT | Qt::Key_O, "RadioButton2" }),
    TestRows::RowName());

TEST_F(MainWindowKeys, AbrirAndTheCalculatorsByTheirKeys)
{
    choose("RadioButton3");
    pick("ComboBox3", QStringLiteral("Wireless 2"));
    // A button's key presses it as a click would, shown pressed for a moment first.
    press(Qt::ALT | Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return fake.opened == QStringList { QStringLiteral("aulas\\wir2.pdf") };
    })) << "fake.opened";
    press(Qt::ALT | Qt::Key_E);
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkCalculator.shown == 1; }))
        << "linkCalculator.shown";
    press(Qt::ALT | Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([&] { return partsBudget.shown == 1; })) << "partsBudget.shown";

    choose("RadioButton2");
    press(Qt::ALT | Qt::Key_E);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return fake.started == QStringList { QStringLiteral("edison\\EDISON.EXE") };
    })) << "fake.started";
}

class QuitKey : public MainWindowKeys, public ::testing::WithParamInterface<QKeyCombination>
{
};

TEST_P(QuitKey, EndsTheProgram)
{
    press(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKey,
    ::testing::Values(Qt::ALT | Qt::Key_S, Qt::CTRL | Qt::Key_Q), [](const auto &row) {
        return row.param.keyboardModifiers() == Qt::AltModifier ? std::string("AltS")
                                                                : std::string("CtrlQ");
    });

// The link calculator: the cover panels of each control, as the window is laid out.
const std::map<std::string, std::vector<const char *>> coversOf {
    { "Edit2", { "Panel1" } },
    { "CheckBox1", { "Panel9" } },
    { "CheckBox2", { "Panel9" } },
    { "Edit3", { "Panel3" } },
    { "Edit4", { "Panel4" } },
    { "ComboBox1", { "Panel5", "Panel17" } },
    { "Edit11", { "Panel18" } },
    { "Edit7", { "Panel6" } },
    { "CheckBox3", { "Panel2" } },
    { "CheckBox4", { "Panel2" } },
    { "Edit8", { "Panel8" } },
    { "CheckBox5", { "Panel10" } },
    { "CheckBox6", { "Panel10" } },
    { "Edit5", { "Panel7" } },
    { "Edit6", { "Panel11" } },
    { "ComboBox2", { "Panel12", "Panel16" } },
    { "Edit12", { "Panel19" } },
    { "Edit9", { "Panel13" } },
    { "CheckBox7", { "Panel14" } },
    { "CheckBox8", { "Panel14" } },
    { "Edit10", { "Panel15" } },
};

struct Stage
{
    const char *name;
    std::function<void(QWidget *form)> give; // what the user has given so far
    std::set<std::string> reached; // every control the focus goes to, round the window
};

struct WalkCase
{
    Stage stage;
    Qt::Key key;
};

void PrintTo(const WalkCase &c, std::ostream *out)
{
    *out << c.stage.name << (c.key == Qt::Key_Tab ? " by Tab" : " by Return");
}

void type(QWidget *form, const char *name, const char *text)
{
    auto *box = control<QLineEdit>(form, name);
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(text));
}

void typeCatalogueExample(QWidget *form)
{
    type(form, "Edit1", "5");
    type(form, "Edit2", "2,4");
    click(control(form, "CheckBox1"));
    type(form, "Edit3", "100");
    type(form, "Edit4", "24");
    pickItem(control<QComboBox>(form, "ComboBox1"), QStringLiteral("LMR400"));
    type(form, "Edit7", "10");
    click(control(form, "CheckBox3"));
    type(form, "Edit8", "2");
    click(control(form, "CheckBox6"));
    type(form, "Edit5", "20");
    type(form, "Edit6", "24");
    pickItem(control<QComboBox>(form, "ComboBox2"), QStringLiteral("RGC213"));
    type(form, "Edit9", "5");
    click(control(form, "CheckBox8"));
    type(form, "Edit10", "3");
}

const std::vector<Stage> stages {
    { "atStart", [](QWidget *) {}, { "Edit1", "PageControl1", "Button2" } },
    { "distanceAndFrequency",
        [](QWidget *form) {
            type(form, "Edit1", "5");
            type(form, "Edit2", "2,4");
        },
        { "Edit1", "Edit2", "CheckBox1", "CheckBox2", "PageControl1", "Button2" } },
    { "typedAttenuationOfA",
        [](QWidget *form) {
            type(form, "Edit1", "5");
            type(form, "Edit2", "5,8");
            click(control(form, "CheckBox1"));
            type(form, "Edit3", "100");
            type(form, "Edit4", "24");
        },
        // The list of station A lies under its own attenuation panel.
        { "Edit1", "Edit2", "Edit3", "Edit4", "CheckBox1", "CheckBox2", "Edit11", "PageControl1",
            "Button2" } },
    { "catalogueExample", typeCatalogueExample,
        { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "ComboBox1", "Edit7", "Edit8",
            "ComboBox2", "Edit9", "Edit10", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
            "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "Button1", "PageControl1",
            "Button2" } },
};

std::vector<WalkCase> walks()
{
    std::vector<WalkCase> cases;
    for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Return })
        for (const Stage &stage : stages)
            cases.push_back({ stage, key });
    return cases;
}

class CalculatorFocus : public ::testing::TestWithParam<WalkCase>
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    bool covered(const std::string &name) const
    {
        const auto found = coversOf.find(name);
        if (found == coversOf.end())
            return false;
        for (const char *panel : found->second)
            if (control(form.get(), panel)->isVisibleTo(form.get()))
                return true;
        return false;
    }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_P(CalculatorFocus, GoesRoundTheVisibleControlsOnly)
{
    const WalkCase &c = GetParam();
    c.stage.give(form.get());
    control(form.get(), "Edit1")->setFocus();
    std::set<std::string> reached;
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(QApplication::focusWidget(), c.key);
        const std::string name = controlName(QApplication::focusWidget());
        EXPECT_FALSE(covered(name))
            << "step " << step << ": the focus went under a cover to " << name;
        reached.insert(name);
    }
    EXPECT_EQ(reached, c.stage.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CalculatorFocus, ::testing::ValuesIn(walks()), [](const auto &row) {
        return std::string(row.param.stage.name)
            + (row.param.key == Qt::Key_Tab ? "_tab" : "_return");
    });

TEST_F(CalculatorFocus, SpaceAfterReturnTicksNothingHidden)
{
    type(form.get(), "Edit1", "5");
    type(form.get(), "Edit2", "2,4");
    control(form.get(), "CheckBox2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    for (const char *name :
        { "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8" })
        EXPECT_FALSE(control<QCheckBox>(form.get(), name)->isChecked()) << name;
    EXPECT_FALSE(control(form.get(), "Edit8")->isEnabled());
}

TEST_F(CalculatorFocus, ShiftTabGoesBackOverTheCovers)
{
    type(form.get(), "Edit1", "5");
    type(form.get(), "Edit2", "2,4");
    control(form.get(), "PageControl1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(controlName(QApplication::focusWidget()), "CheckBox2");
}

} // namespace
