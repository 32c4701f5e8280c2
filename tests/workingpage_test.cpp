// The link calculator's page "Memória de cálculo" through the window: the working of the last
// "Calcular" of the two worked examples on comma and point systems, line for line, each worked
// line worked out again by hand; the line saying the inputs have changed since, which a new
// "Calcular" takes away; the choice of rate and the profile traced; "Copiar"; the PDF's pages of
// the working; the names a screen reader gives the text and the button.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/profilepage.h"
#include "link/workingpage.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/pdf.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/windowdriver.h"
#include "tests/support/workingcheck.h"

namespace {

using TestRows::PrintTo;

constexpr int workingTab = 3;

// A calculator of its own on a system with that separator, shown so that its controls exist.
struct Calculator
{
    explicit Calculator(char separator = ',')
    {
        fake.separator = separator;
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the window did not show");
    }

    QWidget *w() const { return form.get(); }
    QTabWidget *pages() const { return control<QTabWidget>(w(), "PageControl1"); }
    TWorkingPage *page() const { return control<TWorkingPage>(w(), "TabSheet4"); }
    QTextEdit *view() const { return control<QTextEdit>(page(), "Text"); }
    QLabel *label(const char *name) const { return control<QLabel>(page(), name); }
    QPushButton *copyButton() const { return control<QPushButton>(page(), "CopyButton"); }
    QStringList shownLines() const { return view()->toPlainText().split(u'\n'); }

    // The user clicks the page's tab.
    void openTab(int index = workingTab)
    {
        QTabBar *bar = pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        if (pages()->currentIndex() != index)
            qFatal("the tab was not reached");
    }
    void calcular() { click(control(w(), "Button1")); }
    void type(const char *name, const char *text)
    {
        typeOverSelection(control<QLineEdit>(w(), name), QString::fromUtf8(text));
    }

    // The line of the page that begins with `start`; empty when none does.
    QString lineStarting(const QString &start) const
    {
        for (const QString &line : shownLines()) {
            if (line.startsWith(start))
                return line;
        }
        return {};
    }
    bool saysChanged() const { return label("Notice")->isVisible(); }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

// Nothing of the page is built before it is first shown; then, until a "Calcular" reaches its end,
// it holds its hint alone, and "Copiar" waits; and so again once a link file is opened.
TEST(WorkingPage, WaitsForTheFirstCalcular)
{
    Calculator c;
    EXPECT_EQ(c.pages()->tabText(workingTab), QStringLiteral("Memória de cálculo"));
    EXPECT_TRUE(c.page()->findChildren<QWidget *>().isEmpty());
    typeCatalogueExample(c.w());
    EXPECT_TRUE(c.page()->findChildren<QWidget *>().isEmpty());

    c.openTab();
    EXPECT_TRUE(c.label("Hint")->isVisible());
    EXPECT_EQ(c.label("Hint")->text(),
        QStringLiteral(
            "Calcule o enlace: a memória de cálculo aparece aqui depois de \"Calcular\"."));
    EXPECT_FALSE(c.view()->isVisible());
    EXPECT_FALSE(c.saysChanged());
    EXPECT_FALSE(c.copyButton()->isEnabled());
    // The tab is whole on its bar.
    EXPECT_TRUE(c.pages()->tabBar()->rect().contains(c.pages()->tabBar()->tabRect(workingTab)));

    c.calcular();
    EXPECT_FALSE(c.label("Hint")->isVisible());
    EXPECT_TRUE(c.view()->isVisible());
    EXPECT_TRUE(c.copyButton()->isEnabled());

    // A link opened has not been computed: the hint is back.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("link.enlace"));
    ASSERT_TRUE(c.form->saveLinkFile(file));
    ASSERT_TRUE(c.form->openLinkFile(file));
    EXPECT_TRUE(c.label("Hint")->isVisible());
    EXPECT_FALSE(c.view()->isVisible());
    EXPECT_FALSE(c.saysChanged());
    EXPECT_FALSE(c.copyButton()->isEnabled());
}

struct ExampleCase
{
    const char *name;
    char separator;
    std::function<void(QWidget *form5)> type;
    std::vector<const char *> lines; // as the page shows them, each from its label on
};

class Example : public ::testing::TestWithParam<ExampleCase>
{
};

// Typed and computed as a user does, on the system's separator: the key lines as the page shows
// them, the sections under their titles in bold, and every worked line of the page worked out
// again by hand to the figure it shows.
TEST_P(Example, ShowsTheWorkingOfTheLastCalcular)
{
    const ExampleCase &e = GetParam();
    Calculator c(e.separator);
    e.type(c.w());
    c.calcular();
    ASSERT_TRUE(c.fake.errors.isEmpty()) << c.fake.errors.join(u'|').toStdString();
    c.openTab();
    for (const char *expected : e.lines) {
        const QString line = QString::fromUtf8(expected);
        EXPECT_EQ(c.lineStarting(line.left(line.indexOf(u':') + 1)), line);
    }

    const std::vector<Link::WorkingSection> sections = c.page()->sections();
    // Constantes, the two stations, the link, the analysis, then the year and its two directions.
    ASSERT_EQ(sections.size(), 8U);
    EXPECT_EQ(sections[5].title, "Disponibilidade: o ano");
    expectEveryLineWorksOut(sections, e.separator);
    // Those are the lines shown, in their order, each section's title a bold heading over them.
    QStringList expected;
    for (const Link::WorkingSection &section : sections) {
        if (!expected.isEmpty())
            expected << QString();
        expected << QString::fromStdString(section.title);
        for (const Link::WorkingLine &line : section.lines)
            expected << QString::fromStdString(line.text);
    }
    EXPECT_EQ(c.shownLines(), expected);
    for (QTextBlock block = c.view()->document()->begin(); block.isValid(); block = block.next()) {
        const bool isTitle = block.text() == QStringLiteral("Constantes")
            || block.text() == QStringLiteral("Estação A")
            || block.text() == QStringLiteral("Enlace")
            || block.text() == QStringLiteral("Análise");
        if (isTitle || block.text().startsWith(QStringLiteral("Nível do enlace"))) {
            EXPECT_EQ(block.begin().fragment().charFormat().fontWeight() == QFont::Bold, isTitle)
                << block.text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TwoExamples, Example,
    ::testing::Values(
        ExampleCase { "catalogueComma", ',', [](QWidget *f) { typeCatalogueExample(f); },
            { "Potência de A: 4,3429 × ln(P), com P = 100 mW: 4,3429 × ln(100) = 20,00 dBm (no "
              "relatório: 20.00)",
                "Atenuação em espaço livre: 92,44 + 20 × log10(d) + 20 × log10(f), com d = 5 km e "
                "f = 2,4 GHz: 92,44 + 20 × log10(5) + 20 × log10(2,4) = 92,44 + 13,98 + 7,60 = "
                "114,02 dB (no relatório: -114.02 DBm)",
                "Nível recebido em B: P(A) + G(A) − perdas(A) − atenuação + G(B) − perdas(B): "
                "20,00 + 24 − 4,94 − 114,02 + 24 − 3,13 = −54,09 dBm (na análise: -54,09 dBm)",
                "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade, arredondada ao "
                "inteiro: −54,09 − (−82) = 27,91 dB → 28 dB (no relatório: 28 DB)" } },
        ExampleCase { "cataloguePoint", '.',
            [](QWidget *f) { typeCatalogueExample(f, QStringLiteral("2.4")); },
            { "Potência de A: 4.3429 × ln(P), com P = 100 mW: 4.3429 × ln(100) = 20.00 dBm (no "
              "relatório: 20.00)",
                "Atenuação em espaço livre: 92.44 + 20 × log10(d) + 20 × log10(f), com d = 5 km e "
                "f = 2.4 GHz: 92.44 + 20 × log10(5) + 20 × log10(2.4) = 92.44 + 13.98 + 7.60 = "
                "114.02 dB (no relatório: -114.02 DBm)",
                "Nível recebido em A: P(B) + G(B) − perdas(B) − atenuação + G(A) − perdas(A): "
                "20.00 + 24 − 3.13 − 114.02 + 24 − 4.94 = −54.09 dBm (na análise: -54.09 dBm)" } },
        ExampleCase { "ownAttenuationComma", ',', [](QWidget *f) { typeOwnAttenuationExample(f); },
            { "Perda no cabo de B: atenuação × comprimento ÷ 100, com atenuação própria de 30 "
              "dB/100 m, digitada, e 5 m: 30 × 5 ÷ 100 = 1,50 dB (no relatório: -1.50 DB)",
                "Potência de B: 4,3429 × ln(P), com P = 32 mW: 4,3429 × ln(32) = 15,05 dBm (no "
                "relatório: 15.05)",
                "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade, arredondada ao "
                "inteiro: −85,00 − (−82) = −3,00 dB → −3 dB (no relatório: -3 DB)" } },
        ExampleCase { "ownAttenuationPoint", '.',
            [](QWidget *f) { typeOwnAttenuationExampleWithFrequency(f, "5.8"); },
            { "Perda no cabo de B: atenuação × comprimento ÷ 100, com atenuação própria de 30 "
              "dB/100 m, digitada, e 5 m: 30 × 5 ÷ 100 = 1.50 dB (no relatório: -1.50 DB)",
                "Potência de B: 4.3429 × ln(P), com P = 32 mW: 4.3429 × ln(32) = 15.05 dBm (no "
                "relatório: 15.05)",
                "Nível do enlace: o mais fraco dos dois, o recebido em B: −85.00 dBm (no "
                "relatório: -85.00 DB)" } }),
    RowName());

struct Change
{
    const char *name;
    std::function<void(Calculator &)> change;
};

class ChangedInput : public ::testing::TestWithParam<Change>
{
};

// After any input changes, the page keeps the last computation's working and says so over it,
// whether it is in view while the input changes (the inputs lie beside the pages) or first shown
// after; a new "Calcular" takes the line away, and the page shows its working.
TEST_P(ChangedInput, TheLastComputationIsShownAndSaidToBe)
{
    for (const bool inView : { true, false }) {
        SCOPED_TRACE(inView ? "page in view" : "page shown after the change");
        Calculator c;
        typeCatalogueExample(c.w());
        c.calcular();
        const QString before = QString::fromStdString(Link::workingText(c.page()->sections()));
        if (inView) {
            c.openTab();
            EXPECT_FALSE(c.saysChanged());
        }
        GetParam().change(c);
        if (!inView)
            c.openTab();
        ASSERT_EQ(c.pages()->currentIndex(), workingTab);
        EXPECT_TRUE(c.saysChanged());
        EXPECT_EQ(c.label("Notice")->text(),
            QStringLiteral("Os dados mudaram: esta é a memória do último cálculo, não a dos dados "
                           "como estão agora."));
        EXPECT_EQ(c.view()->toPlainText() + u'\n', before);
        EXPECT_EQ(c.lineStarting(QStringLiteral("Potência de A:")),
            QStringLiteral("Potência de A: 4,3429 × ln(P), com P = 100 mW: 4,3429 × ln(100) = "
                           "20,00 dBm (no relatório: 20.00)"));
        EXPECT_TRUE(c.lineStarting(QStringLiteral("Atenuação em espaço livre"))
                        .contains(QStringLiteral("com d = 5 km e f = 2,4 GHz")));

        c.calcular();
        EXPECT_FALSE(c.saysChanged());
        EXPECT_NE(c.view()->toPlainText() + u'\n', before);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ChangedInput,
    ::testing::Values(Change { "distance", [](Calculator &c) { c.type("Edit1", "6"); } },
        // A power unit tick changes nothing else of the window.
        Change { "powerUnitOfA", [](Calculator &c) { click(control(c.w(), "CheckBox2")); } },
        Change { "cableOfB",
            [](Calculator &c) {
                pickItem(control<QComboBox>(c.w(), "ComboBox2"), QStringLiteral("LMR400"));
            } }),
    RowName());

// The same condition as the PDF's question: typed back as it was, the input is the computation's.
TEST(WorkingPage, AnInputTypedBackIsTheComputationsAgain)
{
    Calculator c;
    typeCatalogueExample(c.w());
    c.calcular();
    c.openTab();
    c.type("Edit1", "6");
    EXPECT_TRUE(c.saysChanged());
    c.type("Edit1", "5");
    EXPECT_FALSE(c.saysChanged());
}

// The margin is worked against the rate chosen; a profile traced on "Perfil" adds its worst point.
TEST(WorkingPage, FollowsTheChoiceAndTheProfile)
{
    Calculator c;
    typeCatalogueExample(c.w());
    c.calcular();
    c.openTab();
    click(control(c.w(), "RadioButton2"));
    EXPECT_EQ(c.lineStarting(QStringLiteral("Margem do enlace")),
        QStringLiteral("Margem do enlace a 5.5 Mbps: nível do enlace − sensibilidade, arredondada "
                       "ao inteiro: −54,09 − (−87) = 32,91 dB → 33 dB (no relatório: 33 DB)"));
    EXPECT_FALSE(c.shownLines().contains(QStringLiteral("Perfil traçado")));

    c.openTab(2);
    auto *profile = control<TProfilePage>(c.w(), "TabSheet3");
    for (const auto &[name, text] :
        { std::pair { "LatitudeA", "0" }, { "LongitudeA", "0" }, { "AntennaHeightA", "20" },
            { "LatitudeB", "0" }, { "LongitudeB", "0,05" }, { "AntennaHeightB", "20" } })
        typeOverSelection(control<QLineEdit>(profile, name), QString::fromUtf8(text));
    control<QPlainTextEdit>(profile, "Table")->setPlainText(QStringLiteral("0;0\n5,566;0"));
    click(control(profile, "TraceButton"));
    ASSERT_TRUE(profile->profile());
    c.openTab();
    const QStringList lines = c.shownLines();
    ASSERT_TRUE(lines.contains(QStringLiteral("Perfil traçado")));
    EXPECT_GT(
        lines.indexOf(QStringLiteral("Perfil traçado")), lines.indexOf(QStringLiteral("Análise")));
    expectEveryLineWorksOut(c.page()->sections(), ',');
}

// "Copiar" puts the working on the clipboard as plain text, as the page shows it.
TEST(WorkingPage, CopiarPutsTheWorkingOnTheClipboard)
{
    Calculator c;
    typeOwnAttenuationExample(c.w());
    c.calcular();
    c.openTab();
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    click(c.copyButton());
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromStdString(Link::workingText(c.page()->sections())));
    EXPECT_EQ(copied, c.view()->toPlainText() + u'\n');
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Constantes\n")));
    EXPECT_TRUE(c.fake.errors.isEmpty());
}

// The PDF holds the report on its first page, the year's figures on the second and the working on
// the pages after them, every line of the page whole on one of them, wrapped as it may be.
TEST(WorkingPage, ThePdfHoldsTheWorkingAfterTheReport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Calculator c;
    typeCatalogueExample(c.w());
    c.calcular();
    c.openTab();
    const QString pdf = folder.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(c.form->exportPdf(pdf));
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 3);
    for (const int page : { 1, 2 })
        EXPECT_FALSE(pdfText(pdf, page).contains(QStringLiteral("Memória de cálculo")));
    EXPECT_TRUE(pdfText(pdf, 3).startsWith(QStringLiteral("lumo")));
    EXPECT_TRUE(pdfText(pdf, 3).contains(QStringLiteral("Memória de cálculo\n")));
    QStringList onPaper;
    for (int page = 3; page <= pages; ++page)
        onPaper << pdfText(pdf, page).simplified();
    for (const QString &line : c.shownLines()) {
        if (line.isEmpty())
            continue;
        const auto whole = [&line](const QString &page) { return page.contains(line); };
        EXPECT_TRUE(std::any_of(onPaper.begin(), onPaper.end(), whole)) << line.toStdString();
    }
}

// The text and the button bear names of their own, and the keyboard reaches them from the tabs.
TEST(WorkingPage, TheTextAndTheButtonAreNamedAndReached)
{
    Calculator c;
    typeCatalogueExample(c.w());
    c.calcular();
    c.openTab();
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(c.view()), QStringLiteral("Memória de cálculo"));
    EXPECT_EQ(name(c.copyButton()), QStringLiteral("Copiar a memória de cálculo"));
    EXPECT_TRUE(c.view()->isReadOnly());

    c.pages()->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.view());
    // Selected with the keyboard, the text copies as a user expects.
    QTest::keyClick(c.view(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.view()->textCursor().selectedText().left(10), QStringLiteral("Constantes"));
    QTest::keyClick(c.view(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.copyButton());
}

} // namespace
