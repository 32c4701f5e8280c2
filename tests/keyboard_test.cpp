// The keyboard alone: the main window's speed buttons by their keys and Ctrl+Q, and in the link
// calculator Tab and Return along the controls the user can see, never onto a covered one.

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
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "link/Unit5.h"
#include "platform/combobox.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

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
        form->attachCalculators(&linkCalculator, &partsBudget);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void choose(const char *radio) const { click(control(form.get(), radio)); }
    void pick(const char *box, const QString &item) const
    {
        pickItem(control<Platform::TComboBox>(form.get(), box), item);
    }
    // A key typed in the window. Headless, the window is made active again first, since a closed
    // list's window can stay the active one.
    void press(QKeyCombination key) const
    {
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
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

TEST_F(MainWindowKeys, KeysOfHiddenOrDisabledButtonsDoNothing)
{
    press(Qt::ALT | Qt::Key_E); // no category yet: the button is disabled
    press(Qt::ALT | Qt::Key_O); // hidden outside "Wireless"
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_EQ(linkCalculator.shown, 0);
    EXPECT_EQ(partsBudget.shown, 0);
    choose("RadioButton1");
    press(Qt::ALT | Qt::Key_E);
    press(Qt::ALT | Qt::Key_O);
    QTest::qWait(300); // longer than a pressed button's moment
    EXPECT_EQ(linkCalculator.shown + partsBudget.shown, 0);
    EXPECT_TRUE(fake.started.isEmpty());
}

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

// The control a focused widget belongs to: the tab bar of PageControl1 is PageControl1.
std::string controlName(const QWidget *focused)
{
    while (focused
        && (focused->objectName().isEmpty()
            || focused->objectName().startsWith(QLatin1String("qt_"))))
        focused = focused->parentWidget();
    return focused ? focused->objectName().toStdString() : std::string("(none)");
}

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
