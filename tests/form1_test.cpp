/*
 * Drives the main window through its radio buttons, combo boxes and speed buttons, then checks
 * what it shows and what it asked of the fake services. The MainWindow fixture builds a fresh form
 * for each test. It gives the form the fake services, a site, and an address lookup that reads a
 * mutex-guarded string. It also gives it two RecordingDialog calculators, so modal showings are
 * counted instead of blocking. Tests read the side effects back from the fake's events,
 * testedFiles, opened, messages and errors lists. The on-line tests first set the address, then
 * run one monitor check and wait for its lookup, and a loopback HTTP server fixture carries the
 * same path through to a real download.
 */
#include <mutex>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "platform/combobox.h"
#include "platform/webbrowser.h"
#include "tests/support/errors.h"
#include "tests/support/fakeservices.h"
#include "tests/support/httpserver.h"
#include "tests/support/messages.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

// A calculator window that records being shown modally instead of waiting for the user.
class RecordingDialog final : public QDialog
{
public:
    // Counts the showing and returns Rejected at once, so a click that shows a calculator returns
    // to the test instead of entering a modal event loop.
    int exec() override
    {
        ++shown;
        return QDialog::Rejected;
    }
    // Read by the tests: zero means the button under test never showed this window.
    int shown = 0;
};

// Bound once here so the parameter tables below can build the expected "message …" event strings
// from the same texts the window uses.
const QString &documentMessage = Expected::documentOffline;
const QString &simulatorMessage = Expected::simulatorOffline;

class MainWindow : public ::testing::Test
{
protected:
    // A new form per test, so no checked radio button, combo text or panel state carries over
    // between tests.
    void SetUp() override
    {
        // The lambda captures this, so every lookup reads whatever address the test set most
        // recently rather than a value copied at construction.
        form = std::make_unique<TForm1>(fake.services(), site, [this] { return lookupAddress(); });
        // The factories hand back the fixture's own dialogs, so every showing the form asks for
        // lands in their shown counters.
        form->attachCalculators(
            [this] { return &linkCalculator; }, [this] { return &partsBudget; });
        // Shown so that isVisible on the child controls reflects the form's own choices; children
        // of a hidden window always report not visible.
        form->show();
    }

    // Looks a child up by object name through the support helper; Control defaults to QWidget when
    // only visibility or enabling is checked.
    template <typename Control = QWidget> Control *get(const char *name) const
    {
        return control<Control>(form.get(), name);
    }
    Platform::TComboBox *box(const char *name) const { return get<Platform::TComboBox>(name); }
    QString heading() const { return get<QLabel>("Label22")->text(); }
    // Goes through a real click rather than setChecked, so the form's own handlers run exactly as
    // they do for a user.
    void choose(const char *radio) const { click(get(radio)); }

    // What the machine's own address lookup gives; read on the lookup's worker thread.
    QString lookupAddress() const
    {
        const std::lock_guard lock(m_addressMutex);
        return m_address;
    }
    // Makes the monitor see the machine with this address, as its next tick would.
    void goOnLine(const char *address = "10.0.0.7") { checkWith(QString::fromLatin1(address)); }
    void goOffLine() { checkWith(QString()); }
    // Runs exactly one monitor check with the given address. It waits up to 5000 ms for the lookup
    // to finish and then requires that the monitor saw that address. For example, goOffLine passes
    // an empty string, so IP() must then be empty too.
    void checkWith(const QString &address)
    {
        {
            // The inner scope releases the lock before check() starts the lookup, because the
            // worker thread takes this same mutex and would otherwise block until the wait timed
            // out.
            const std::lock_guard lock(m_addressMutex);
            m_address = address;
        }
        form->OnlineIP1->check();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->OnlineIP1->lookupUnderWay(); }, 5000));
        EXPECT_EQ(form->OnlineIP1->IP(), address);
    }
    QString location() const { return get<TWebBrowser>("WebBrowser1")->LocationURL(); }

    // Mutable so that the const lookupAddress can lock it.
    mutable std::mutex m_addressMutex;
    QString m_address;
    // Derived fixtures replace this in their constructor or before calling the base SetUp, because
    // the form copies the site when it is built.
    Platform::Site site = Platform::makerSite();
    FakeServices fake;
    RecordingDialog linkCalculator;
    RecordingDialog partsBudget;
    // Declared last so it is destroyed first, while the dialogs and fake services it was given
    // still exist.
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindow, StartsWithNoCategoryAndTheArticlePromptOnTop)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("   www.lumo.example"));
    EXPECT_EQ(form->size(), QSize(321, 231));
    for (const char *radio : { "RadioButton1", "RadioButton2", "RadioButton3" })
        EXPECT_FALSE(get<QRadioButton>(radio)->isChecked()) << radio;
    for (const char *name : { "ComboBox1", "ComboBox2", "ComboBox3" })
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    EXPECT_TRUE(box("ComboBox1")->isVisible());
    EXPECT_FALSE(box("ComboBox2")->isVisible());
    EXPECT_TRUE(box("ComboBox3")->isVisible());
    // What shows at the combo boxes' place is the article prompt, greyed.
    QWidget *atPlace = form->childAt(box("ComboBox1")->geometry().center());
    EXPECT_TRUE(atPlace == box("ComboBox3") || box("ComboBox3")->isAncestorOf(atPlace));
    EXPECT_EQ(box("ComboBox3")->currentText(), QStringLiteral("Escolha o Artigo..."));
    EXPECT_EQ(box("ComboBox1")->currentText(), QStringLiteral("Escolha sua aula..."));
    EXPECT_EQ(box("ComboBox2")->currentText(), QStringLiteral("Escolha o capitulo..."));
    EXPECT_EQ(get<QToolButton>("SpeedButton13")->text(), QStringLiteral("Simulador Edison"));
    EXPECT_FALSE(get("SpeedButton13")->isEnabled());
    EXPECT_FALSE(get("SpeedButton2")->isVisible());
    EXPECT_FALSE(get("Panel1")->isVisible());
    EXPECT_EQ(heading(), QStringLiteral("Gerenciador PDfs"));
    EXPECT_EQ(get<QLabel>("Label1")->text(), QStringLiteral("www.lumo.example"));
}

// One row per category. A null simulatorCaption means the caption is not checked, because hard
// disks keep whatever caption the previous category set.
struct CategoryCase
{
    const char *radio;
    const char *shownBox;
    const char *simulatorCaption;
    bool simulatorEnabled;
    bool antennaVisible;
    const char *heading;
};

// Prints only the radio button name, so a failing row is named by the button that was chosen.
void PrintTo(const CategoryCase &c, std::ostream *out)
{
    *out << c.radio;
}

class CategorySwitch : public MainWindow, public ::testing::WithParamInterface<CategoryCase>
{
};

TEST_P(CategorySwitch, SetsTheBoxesTheButtonsAndTheHeading)
{
    const CategoryCase &c = GetParam();
    // From every other category, so each control is set whatever its state was.
    for (const char *before : { "RadioButton1", "RadioButton2", "RadioButton3" }) {
        // The case where the button is already checked is skipped, since choosing the checked
        // category again is a no-op, as tested separately.
        if (QLatin1String(before) == QLatin1String(c.radio))
            continue;
        choose(before);
        choose(c.radio);
        for (const char *name : { "ComboBox1", "ComboBox2", "ComboBox3" }) {
            // Exactly one box, the one belonging to the category, must be both visible and
            // enabled; the other two must be hidden and disabled.
            const bool shown = QLatin1String(name) == QLatin1String(c.shownBox);
            EXPECT_EQ(box(name)->isVisible(), shown) << name << " after " << before;
            EXPECT_EQ(box(name)->isEnabled(), shown) << name << " after " << before;
        }
        EXPECT_EQ(get<QToolButton>("SpeedButton13")->isEnabled(), c.simulatorEnabled);
        if (c.simulatorCaption) {
            EXPECT_EQ(
                get<QToolButton>("SpeedButton13")->text(), QString::fromUtf8(c.simulatorCaption));
        }
        EXPECT_EQ(get("SpeedButton2")->isVisible(), c.antennaVisible);
        EXPECT_EQ(heading(), QString::fromUtf8(c.heading));
        EXPECT_EQ(
            get("SpeedButton13")->toolTip(), QStringLiteral("Executar Simulador Edison (Alt+E)"));
    }
}

// Test names come from the radio names, which are already valid identifiers, for example
// Categories/CategorySwitch.SetsTheBoxesTheButtonsAndTheHeading/RadioButton3.
INSTANTIATE_TEST_SUITE_P(Categories, CategorySwitch,
    ::testing::Values(CategoryCase { "RadioButton2", "ComboBox1", "Simulador Edison", true, false,
                          "Eletrônica Básica" },
        CategoryCase { "RadioButton1", "ComboBox2", nullptr, false, false, "Disco Rígido" },
        CategoryCase { "RadioButton3", "ComboBox3", "Calculo Enlace", true, true, "Wireless" }),
    [](const auto &row) { return std::string(row.param.radio); });

// Going from wireless to hard disks disables the button but leaves "Calculo Enlace" on it; only
// electronics sets the caption back.
TEST_F(MainWindow, HardDisksKeepTheSimulatorCaptionOfTheCategoryBefore)
{
    choose("RadioButton3");
    choose("RadioButton1");
    EXPECT_FALSE(get("SpeedButton13")->isEnabled());
    EXPECT_EQ(get<QToolButton>("SpeedButton13")->text(), QStringLiteral("Calculo Enlace"));
    choose("RadioButton2");
    EXPECT_EQ(get<QToolButton>("SpeedButton13")->text(), QStringLiteral("Simulador Edison"));
}

struct TitleCase
{
    const char *radio;
    const char *box;
    const char *item;
    const char *title;
};

void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.item;
}

class DocumentTitle : public MainWindow, public ::testing::WithParamInterface<TitleCase>
{
};

TEST_P(DocumentTitle, PickingTheItemShowsItsTitle)
{
    const TitleCase &c = GetParam();
    choose(c.radio);
    // Picks an exact item from the list, as opposed to typeOver, which types free text.
    pickItem(box(c.box), QString::fromUtf8(c.item));
    EXPECT_EQ(heading(), QString::fromUtf8(c.title));
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentTitle,
    ::testing::Values(TitleCase { "RadioButton2", "ComboBox1", "Aula 1", "Introdução" },
        TitleCase { "RadioButton2", "ComboBox1", "Aula 2", "Simulador Edison" },
        TitleCase { "RadioButton2", "ComboBox1", "Aula 3", "Resistores Ohms" },
        TitleCase { "RadioButton2", "ComboBox1", "Aula 4", "Circuitos" },
        TitleCase { "RadioButton2", "ComboBox1", "Aula 5", "Montagens" },
        TitleCase { "RadioButton2", "ComboBox1", "Aula 6", "Magnetismo" },
        TitleCase { "RadioButton1", "ComboBox2", "Hdd 1", "Manut. HD" },
        TitleCase { "RadioButton1", "ComboBox2", "Hdd 2", "Matérias HD" },
        TitleCase { "RadioButton1", "ComboBox2", "Hdd 3", "Tut.HD Zarpedo" },
        TitleCase { "RadioButton1", "ComboBox2", "Hdd 4", "Monografia" },
        TitleCase { "RadioButton1", "ComboBox2", "Hdd 5", "Tut.HD Veluzin" },
        TitleCase { "RadioButton3", "ComboBox3", "Wireless 1", "Instalação Antena" },
        TitleCase { "RadioButton3", "ComboBox3", "Wireless 2", "Poluição RF" },
        TitleCase { "RadioButton3", "ComboBox3", "Wireless 3", "Unidades de medidas" },
        TitleCase { "RadioButton3", "ComboBox3", "Wireless 4", "Divulgação Curso antenas" }),
    [](const auto &row) {
        // Spaces are removed because parameter names may hold only letters, digits and
        // underscores, so "Wireless 1" becomes Wireless1.
        std::string name = row.param.item;
        std::erase(name, ' ');
        return name;
    });

// A title is shown only for an exact, case-sensitive item text. Any other text leaves the heading
// as it was: here that is the category heading, and later "Circuitos".
TEST_F(MainWindow, OnlyTheExactItemTextShowsATitle)
{
    choose("RadioButton2");
    typeOver(box("ComboBox1"), QStringLiteral("aula 1"));
    EXPECT_EQ(box("ComboBox1")->currentText(), QStringLiteral("aula 1"));
    EXPECT_EQ(heading(), QStringLiteral("Eletrônica Básica"));
    typeOver(box("ComboBox1"), QStringLiteral("Resistores"));
    EXPECT_EQ(heading(), QStringLiteral("Eletrônica Básica"));
    pickItem(box("ComboBox1"), QStringLiteral("Aula 4"));
    // The space is appended to the picked text; the heading keeps the last matching title instead
    // of falling back to the category heading.
    QTest::keyClicks(box("ComboBox1"), QStringLiteral(" ")); // "Aula 4 " is no item
    EXPECT_EQ(heading(), QStringLiteral("Circuitos"));
}

TEST_F(MainWindow, TypingTheStartOfAnItemCompletesItAndShowsItsTitle)
{
    choose("RadioButton3");
    typeOver(box("ComboBox3"), QStringLiteral("Wireless 2"));
    EXPECT_EQ(heading(), QStringLiteral("Poluição RF"));
    typeOver(box("ComboBox3"), QStringLiteral("Wi"));
    // "Wi" completes to the first item that starts with it, and that completed text chooses the
    // title.
    EXPECT_EQ(box("ComboBox3")->currentText(), QStringLiteral("Wireless 1"));
    EXPECT_EQ(heading(), QStringLiteral("Instalação Antena"));
}

TEST_F(MainWindow, ChoosingTheCheckedCategoryAgainChangesNothing)
{
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 6"));
    // A second click on the checked electronics button must not reset the heading back to
    // "Eletrônica Básica".
    choose("RadioButton2");
    EXPECT_EQ(heading(), QStringLiteral("Magnetismo"));
}

// The program as main builds it: the two calculators are windows under the main window.
class WholeProgram : public ::testing::Test
{
protected:
    // Shown in the constructor, so the windows are up before any test body runs.
    WholeProgram() { program.show(); }
    template <typename Control = QWidget> Control *inMain(const char *name) const
    {
        return control<Control>(&program.form1(), name);
    }

    FakeServices fake;
    // Initialised after fake by declaration order, so fake.services() is valid here. The lookup
    // always returns an empty address, so this program never goes on line.
    App::Program program { fake.services(), Platform::makerSite(), [] { return QString(); } };
};

// The rating choices of the link calculator are radio buttons too, but no category: with one of
// them chosen, choosing the chosen category again keeps it, and a switch leaves the rating chosen.
TEST_F(WholeProgram, ARatingChosenInTheLinkCalculatorLeavesTheCategoriesAlone)
{
    click(inMain("RadioButton3"));
    TForm5 &link = program.form5();
    link.show(); // as "Calculo Enlace" shows it, without the wait of a modal showing
    // Ctrl+A selects any existing text, so the typed characters replace it rather than being
    // appended.
    const auto type = [&link](const char *name, const char *text) {
        QWidget *box = control(&link, name);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
    };
    const auto press = [&link](const char *name) { click(control(&link, name)); };
    type("Edit1", "5");
    // The decimal separator is written as a comma, and the link form must accept it without
    // reporting an error.
    type("Edit2", "2,4");
    press("CheckBox2");
    type("Edit3", "20");
    type("Edit4", "24");
    pickItem(control<QComboBox>(&link, "ComboBox1"), QStringLiteral("LMR400"));
    type("Edit7", "10");
    press("CheckBox4");
    type("Edit8", "2");
    press("CheckBox6");
    type("Edit5", "20");
    type("Edit6", "24");
    pickItem(control<QComboBox>(&link, "ComboBox2"), QStringLiteral("RGC213"));
    type("Edit9", "5");
    press("CheckBox8");
    type("Edit10", "3");
    press("Button1");
    press("RadioButton2");
    // A fatal assert here stops the test before the category checks, which would mean nothing if
    // the rating had not been chosen.
    ASSERT_TRUE(fake.errors.isEmpty());
    ASSERT_TRUE(control<QRadioButton>(&link, "RadioButton2")->isChecked());
    press("Button2");

    // Clicking the already checked category must leave it checked.
    click(inMain("RadioButton3"));
    EXPECT_TRUE(inMain<QRadioButton>("RadioButton3")->isChecked());
    click(inMain("RadioButton1"));
    EXPECT_TRUE(inMain<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(inMain<QRadioButton>("RadioButton3")->isChecked());
    // Switching categories in the main window must not uncheck the rating chosen in the link
    // calculator.
    EXPECT_TRUE(control<QRadioButton>(&link, "RadioButton2")->isChecked());
}

// Each box keeps its own text across a switch, but switching back shows the category heading
// rather than the title of the kept item.
TEST_F(MainWindow, ComboTextsSurviveACategorySwitch)
{
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 3"));
    choose("RadioButton1");
    choose("RadioButton2");
    EXPECT_EQ(box("ComboBox1")->currentText(), QStringLiteral("Aula 3"));
    EXPECT_EQ(heading(), QStringLiteral("Eletrônica Básica"));
}

// "Abrir"

TEST_F(MainWindow, AbrirOpensAPresentDocumentAtOnce)
{
    // The fake reports true from fileExists only for the paths listed here, written as relative
    // paths with backslashes.
    fake.existingFiles << QStringLiteral("aulas\\hdd4.pdf");
    choose("RadioButton1");
    pickItem(box("ComboBox2"), QStringLiteral("Hdd 4"));
    click(get("SpeedButton11"));
    EXPECT_EQ(fake.events, QStringList { QStringLiteral("open aulas\\hdd4.pdf") });
}

// The file is tested exactly once; the off-line message comes first and the open follows in the
// same click.
TEST_F(MainWindow, AbrirWithAMissingDocumentOffLineTellsThenStillOpens)
{
    choose("RadioButton3");
    pickItem(box("ComboBox3"), QStringLiteral("Wireless 2"));
    click(get("SpeedButton11"));
    EXPECT_EQ(fake.testedFiles, QStringList { QStringLiteral("aulas\\wir2.pdf") });
    EXPECT_EQ(fake.events,
        (QStringList { QStringLiteral("message ") + documentMessage,
            QStringLiteral("open aulas\\wir2.pdf") }));
}

// Covers three ways of having no document: no category, the prompt text, and text that is not an
// exact item. In every case the fake sees no open and no file test at all.
TEST_F(MainWindow, AbrirWithoutAChosenDocumentOnlyHidesTheNoticePanel)
{
    get("Panel1")->show();
    click(get("SpeedButton11")); // no category
    EXPECT_FALSE(get("Panel1")->isVisible());
    choose("RadioButton2"); // the prompt is no item
    get("Panel1")->show();
    click(get("SpeedButton11"));
    EXPECT_FALSE(get("Panel1")->isVisible());
    typeOver(box("ComboBox1"), QStringLiteral("aula 1"));
    click(get("SpeedButton11"));
    EXPECT_TRUE(fake.events.isEmpty()) << fake.events.join(u'|').toStdString();
    EXPECT_TRUE(fake.testedFiles.isEmpty());
}

TEST_F(MainWindow, AbrirHidesTheNoticePanelAlsoForAPresentDocument)
{
    fake.existingFiles << QStringLiteral("aulas\\aula5.pdf");
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 5"));
    get("Panel1")->show();
    click(get("SpeedButton11"));
    EXPECT_FALSE(get("Panel1")->isVisible());
    EXPECT_EQ(fake.opened, QStringList { QStringLiteral("aulas\\aula5.pdf") });
}

// The electronics box still holds "Aula 2", but only the wireless box, which shows its prompt, is
// read.
TEST_F(MainWindow, AbrirReadsOnlyTheBoxOfTheCheckedCategory)
{
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 2"));
    choose("RadioButton3");
    click(get("SpeedButton11")); // "Escolha o Artigo..." is no item
    EXPECT_TRUE(fake.events.isEmpty()) << fake.events.join(u'|').toStdString();
}

// The simulator button

struct SimulatorCase
{
    const char *name;
    bool present;
    // The exact, ordered list of events the fake must record for this row.
    QStringList events;
};

class SimulatorOffLine : public MainWindow, public ::testing::WithParamInterface<SimulatorCase>
{
};

// The existence test uses the lower-case path and the start uses the upper-case one; both are
// expected exactly as the window issues them.
TEST_P(SimulatorOffLine, StartsAfterTellingTheUserWhenItIsMissing)
{
    if (GetParam().present)
        fake.existingFiles << QStringLiteral("edison\\edison.exe");
    choose("RadioButton2");
    click(get("SpeedButton13"));
    EXPECT_EQ(fake.testedFiles, QStringList { QStringLiteral("edison\\edison.exe") });
    EXPECT_EQ(fake.events, GetParam().events);
    // In electronics the button runs the simulator and never shows the link calculator.
    EXPECT_EQ(linkCalculator.shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Simulator, SimulatorOffLine,
    ::testing::Values(SimulatorCase { "Missing", false,
                          { QStringLiteral("message ") + simulatorMessage,
                              QStringLiteral("start edison\\EDISON.EXE") } },
        SimulatorCase { "Present", true, { QStringLiteral("start edison\\EDISON.EXE") } }),
    RowName());

// The calculator is counted once; no file is tested and no program is started or opened.
TEST_F(MainWindow, InWirelessTheButtonShowsTheLinkCalculatorOnly)
{
    get("Panel1")->show();
    choose("RadioButton3");
    click(get("SpeedButton13"));
    EXPECT_EQ(linkCalculator.shown, 1);
    EXPECT_TRUE(fake.events.isEmpty());
    EXPECT_TRUE(fake.testedFiles.isEmpty());
    EXPECT_TRUE(get("Panel1")->isVisible()); // this button leaves the notice panel alone
}

// This button is visible only in wireless, as the category table shows.
TEST_F(MainWindow, OmniShowsThePartsWindow)
{
    choose("RadioButton3");
    click(get("SpeedButton2"));
    EXPECT_EQ(partsBudget.shown, 1);
}

TEST_F(MainWindow, SairClosesTheWindow)
{
    click(get("SpeedButton12"));
    EXPECT_FALSE(form->isVisible());
}

// The failing services are a copy of the fake's services with only fileExists replaced, so the
// exception reaches the fake's error list. The heading was already set before the throw, and no
// open happens after it.
TEST_F(MainWindow, AnErrorInAHandlerIsShownAndTheWindowGoesOn)
{
    fake.existingFiles.clear();
    Platform::Services failing = fake.services();
    failing.fileExists = [](const QString &) -> bool {
        throw std::runtime_error("Disco ilegível");
    };
    TForm1 window(failing, Platform::makerSite(), [] { return QString(); });
    window.show();
    click(control(&window, "RadioButton2"));
    pickItem(control<Platform::TComboBox>(&window, "ComboBox1"), QStringLiteral("Aula 1"));
    click(control(&window, "SpeedButton11"));
    EXPECT_EQ(fake.errors, QStringList { QStringLiteral("Disco ilegível") });
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_EQ(control<QLabel>(&window, "Label22")->text(), QStringLiteral("Introdução"));
}

// On line

struct AddressCase
{
    const char *name;
    const char *address;
    // False for the loopback address and for no address: neither counts as being on line.
    bool online; // and the notice page shows over the logo
};

class FirstCheck : public MainWindow, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(FirstCheck, ShowsTheNoticePageOnlyOnLine)
{
    checkWith(QString::fromLatin1(GetParam().address));
    EXPECT_EQ(form->OnlineIP1->Online(), GetParam().online);
    EXPECT_EQ(get("Panel1")->isVisible(), GetParam().online);
    EXPECT_EQ(location(),
        GetParam().online ? QStringLiteral("https://www.lumo.example/lumo/recado.htm") : QString());
    EXPECT_TRUE(fake.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(OnLine, FirstCheck,
    ::testing::Values(AddressCase { "LanAddress", "10.0.0.7", true },
        AddressCase { "Loopback", "127.0.0.1", false }, AddressCase { "NoAddress", "", false }),
    RowName());

// Only a change from off line to on line shows the panel and navigates to the notice page. Going
// off line leaves the panel as it is.
TEST_F(MainWindow, GoingOffLineLeavesThePanelAndOnLineAgainShowsItAgain)
{
    goOnLine();
    goOffLine();
    EXPECT_TRUE(get("Panel1")->isVisible());
    // With no category chosen, "Abrir" does nothing but hide the panel, as tested above.
    click(get("SpeedButton11")); // "Abrir" hides it
    EXPECT_FALSE(get("Panel1")->isVisible());
    goOnLine("192.168.1.20");
    EXPECT_TRUE(get("Panel1")->isVisible());
    EXPECT_EQ(location(), QStringLiteral("https://www.lumo.example/lumo/recado.htm"));
}

// A new address while already on line is no transition, so the panel hidden by "Abrir" stays
// hidden.
TEST_F(MainWindow, ANewAddressWhileOnLineShowsNothingNew)
{
    goOnLine();
    click(get("SpeedButton11"));
    goOnLine("10.0.0.8");
    EXPECT_FALSE(get("Panel1")->isVisible());
}

struct DownloadCase
{
    const char *name;
    const char *radio;
    // When box is null, item is unused and the simulator button is clicked instead of "Abrir".
    const char *box; // nullptr for the simulator button
    const char *item;
    const char *address;
    const char *opened;
};

class MissingFileOnLine : public MainWindow, public ::testing::WithParamInterface<DownloadCase>
{
};

// On line, a missing file starts a navigation to its installer on the maker's site instead of the
// off-line message, and the open or start still follows.
TEST_P(MissingFileOnLine, DownloadsFromTheMakersSiteThenStillOpens)
{
    const DownloadCase &c = GetParam();
    goOnLine();
    choose(c.radio);
    if (c.box) {
        pickItem(box(c.box), QString::fromUtf8(c.item));
        click(get("SpeedButton11"));
    } else {
        click(get("SpeedButton13"));
    }
    EXPECT_EQ(location(), QString::fromLatin1(c.address));
    EXPECT_TRUE(get("Panel1")->isVisible()); // the download shows in the panel
    EXPECT_TRUE(fake.messages.isEmpty());
    EXPECT_EQ(fake.events, QStringList { QString::fromLatin1(c.opened) });
}

INSTANTIATE_TEST_SUITE_P(Documents, MissingFileOnLine,
    ::testing::Values(DownloadCase { "lesson", "RadioButton2", "ComboBox1", "Aula 2",
                          "https://www.lumo.example/lumo/aula2.exe", "open aulas\\aula2.pdf" },
        DownloadCase { "chapter", "RadioButton1", "ComboBox2", "Hdd 5",
            "https://www.lumo.example/lumo/hdd5.exe", "open aulas\\hdd5.pdf" },
        DownloadCase { "article", "RadioButton3", "ComboBox3", "Wireless 3",
            "https://www.lumo.example/lumo/wir3.exe", "open aulas\\wir3.pdf" },
        DownloadCase { "simulator", "RadioButton2", nullptr, nullptr,
            "https://www.lumo.example/lumo/edison.exe", "start edison\\EDISON.EXE" }),
    RowName());

TEST_F(MainWindow, APresentDocumentIsOpenedWithoutADownloadAlsoOnLine)
{
    fake.existingFiles << QStringLiteral("aulas\\aula1.pdf");
    goOnLine();
    // Hides the panel the notice page showed, so the check below proves the second "Abrir" did not
    // show it again.
    click(get("SpeedButton11"));
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 1"));
    click(get("SpeedButton11"));
    EXPECT_EQ(location(), QStringLiteral("https://www.lumo.example/lumo/recado.htm"));
    EXPECT_FALSE(get("Panel1")->isVisible());
    EXPECT_EQ(fake.events, QStringList { QStringLiteral("open aulas\\aula1.pdf") });
}

// A site the browser refuses (plain http outside the loopback host) makes every navigation fail.
class RefusedSite : public MainWindow
{
protected:
    // Google Test runs the constructor before SetUp, so the form is built with this site.
    RefusedSite()
    {
        site = { QStringLiteral("www.lumo.example"),
            QUrl(QStringLiteral("http://www.lumo.example")) };
    }
};

// The first failure names the notice page URL. Going off line and on line again makes a second
// attempt, so the monitor kept working after the exception.
TEST_F(RefusedSite, AnErrorInTheChangeHandlerIsShownAndTheNextCheckGoesOn)
{
    goOnLine();
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QStringLiteral("http://www.lumo.example/lumo/recado.htm")));
    EXPECT_TRUE(get("Panel1")->isVisible()); // shown before the navigation failed
    goOffLine();
    goOnLine();
    EXPECT_EQ(fake.errors.size(), 2);
}

TEST_F(RefusedSite, AFailedDownloadStopsAbrirBeforeTheOpen)
{
    goOnLine();
    // Drops the error from the failed notice page navigation, so only the download's error is
    // counted.
    fake.errors.clear();
    choose("RadioButton2");
    pickItem(box("ComboBox1"), QStringLiteral("Aula 1"));
    click(get("SpeedButton11"));
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QStringLiteral("http://www.lumo.example/lumo/aula1.exe")));
    EXPECT_TRUE(fake.opened.isEmpty());
    // Unlike a successful download, which shows in the panel, the failed one leaves the panel
    // hidden by "Abrir".
    EXPECT_FALSE(get("Panel1")->isVisible());
}

// The whole way against a server on the loopback address standing for the maker's site. A
// server that cannot listen fails the test: the window must never go to the real site.
class MakersSiteOnLoopback : public MainWindow
{
protected:
    // A failed listen returns before the form is built, and Google Test then skips the test body.
    // The site must point at the server before the base SetUp copies it, and loopback http can
    // only be allowed once the browser exists.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        site = { QStringLiteral("www.lumo.example"), QUrl(server.address(QString())) };
        MainWindow::SetUp();
        browser()->setLoopbackHttpAllowed(true);
    }
    TWebBrowser *browser() const { return get<TWebBrowser>("WebBrowser1"); }

    HttpServer server;
    // Holds the saved installer; the directory and its contents are removed when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(MakersSiteOnLoopback, NoticePageThenADocumentsInstallerSavedWhereTheUserChose)
{
    server.serve(QStringLiteral("/lumo/recado.htm"),
        { 200, "text/html; charset=utf-8", "<p>Aulas novas no ar.</p>", {}, {}, 0 });
    // 300 * 1024 = 307200 bytes; the test waits until the saved file has exactly this size.
    const QByteArray installer(300 * 1024, 'x');
    server.serve(QStringLiteral("/lumo/hdd2.exe"),
        { 200, "application/octet-stream", installer, {}, {}, 0 });
    const QString target = folder.filePath(QStringLiteral("hdd2.exe"));
    QStringList suggested;
    // Records the file name the browser suggests and sends the download into the temporary folder
    // instead of asking the user.
    browser()->setChooseSaveFile([&](const QString &path) {
        suggested << QFileInfo(path).fileName();
        return target;
    });

    goOnLine();
    auto *page = browser()->findChild<QTextBrowser *>(QStringLiteral("page"));
    // The notice page is fetched asynchronously, so the test polls the page's text until the
    // served paragraph appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->toPlainText().contains(QStringLiteral("Aulas novas no ar.")); }));

    choose("RadioButton1");
    pickItem(box("ComboBox2"), QStringLiteral("Hdd 2"));
    click(get("SpeedButton11"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target).size() == installer.size(); }));
    EXPECT_EQ(suggested, QStringList { QStringLiteral("hdd2.exe") });
    EXPECT_TRUE(get("Panel1")->isVisible());
    EXPECT_EQ(fake.opened, QStringList { QStringLiteral("aulas\\hdd2.pdf") });
    // Exactly these two requests, in this order: the notice page on going on line, then the
    // installer on "Abrir".
    EXPECT_EQ(server.requests(),
        (QStringList { QStringLiteral("/lumo/recado.htm"), QStringLiteral("/lumo/hdd2.exe") }));
}

} // namespace
