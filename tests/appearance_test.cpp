// How lumo's windows look on the desktop: every caption shown whole in the fonts the program asks
// for, and each calculator window where the user expects to find it.

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "tests/support/captions.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

using ::testing::IsEmpty;

class Appearance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.form1()));
    }

    // The calculators are shown modally by the main window; shown here without the modal loop,
    // they are built and placed the same way.
    template <typename Window> Window *showCalculator(Window &window)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return &window;
    }

    // Whether the middle of the window's frame is the middle of its screen's free area, give or
    // take the pixel an odd size leaves.
    static ::testing::AssertionResult centredOnItsScreen(const QWidget &window)
    {
        const QPoint off =
            window.frameGeometry().center() - window.screen()->availableGeometry().center();
        if (off.manhattanLength() <= 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "its middle is off by " << off.x() << ", " << off.y() << " pixels";
    }

    FakeServices fake;
    Platform::Site site { QStringLiteral("www.lumo.example"),
        QUrl(QStringLiteral("http://127.0.0.1:9")) };
    App::Program program { fake.services(), site, [] { return QString(); } };
};

TEST_F(Appearance, EveryCaptionIsShownWhole)
{
    // The widths were chosen for Liberation Sans, which ./test installs; another face would
    // need other widths.
    const QString face = QFontInfo(program.form1().font()).family();
    if (face != QLatin1String("Liberation Sans"))
        GTEST_SKIP() << "the program's font is " << face.toStdString() << " here";

    TForm1 *form1 = &program.form1();
    for (const char *category : { "RadioButton1", "RadioButton2", "RadioButton3" }) {
        click(control(form1, category));
        EXPECT_THAT(clippedCaptions(form1), IsEmpty()) << category;
    }

    TForm5 *form5 = showCalculator(program.form5());
    EXPECT_THAT(clippedCaptions(form5), IsEmpty()) << "before Calcular";
    typeCatalogueExample(form5);
    click(control(form5, "Button1"));
    EXPECT_EQ(control<QLabel>(form5, "Label66")->text(), QStringLiteral("-54.09 DB"));
    click(control(form5, "RadioButton3"));
    EXPECT_THAT(clippedCaptions(form5), IsEmpty()) << "after Calcular and a rating";

    TForm7 *form7 = showCalculator(program.form7());
    QTest::keyClicks(control<QLineEdit>(form7, "Edit1"), QStringLiteral("1250"));
    click(control(form7, "BitBtn1"));
    EXPECT_THAT(clippedCaptions(form7), IsEmpty());
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join(u'|').toStdString();
}

TEST_F(Appearance, TheLinkCalculatorComesUpInTheMiddleOfTheScreenEachTime)
{
    program.form1().move(0, 0);
    TForm5 *form5 = showCalculator(program.form5());
    EXPECT_TRUE(centredOnItsScreen(*form5));

    form5->move(3, 4);
    form5->hide();
    showCalculator(*form5);
    EXPECT_TRUE(centredOnItsScreen(*form5));
}

TEST_F(Appearance, ThePartsWindowComesUpInTheMiddleFirstThenWhereTheUserLeftIt)
{
    program.form1().move(0, 0);
    TForm7 *form7 = showCalculator(program.form7());
    EXPECT_TRUE(centredOnItsScreen(*form7));

    form7->move(3, 4);
    form7->hide();
    showCalculator(*form7);
    EXPECT_EQ(form7->pos(), QPoint(3, 4));
}

} // namespace
