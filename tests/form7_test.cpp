/*
 * Drives the parts window TForm7 through its widgets as a user would, on top of a fake services
 * object whose separator the tests set and whose error list they read. PartsWindow builds and
 * shows the form, replaces Edit1's text, clicks buttons by object name and reads the four limit
 * labels in the order of limitLabels. Parameterised rows pair a separator and a price with the
 * expected label texts. Refused rows first compute with 100, so a refused price must leave those
 * limits in place and report exactly one error.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "antenna/Unit7.h"
#include "tests/support/errors.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"

namespace {

using TestRows::PrintTo;

// The order here is the order of limits() and of every expected list below.
const char *const limitLabels[] = { "Label10", "Label16", "Label21", "Label26" };

// A fresh parts window, driven as the user drives it.
class PartsWindow
{
public:
    explicit PartsWindow(char separator = ',')
    {
        // Set before the form is created and not changed afterwards, so the form only ever sees
        // this separator.
        fake.separator = separator;
        form = std::make_unique<TForm7>(fake.services());
        form->show();
    }

    void typePrice(const QString &price)
    {
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        // Ctrl+A then Delete empties the box first, so the typed price replaces the text already
        // there, such as the initial "000", instead of being inserted into it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, price);
    }

    void click(const char *button)
    {
        QTest::mouseClick(
            form->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    QStringList limits() const
    {
        QStringList texts;
        for (const char *name : limitLabels)
            texts << form->findChild<QLabel *>(QString::fromLatin1(name))->text();
        return texts;
    }

    FakeServices fake;
    std::unique_ptr<TForm7> form;
};

// Turns UTF-8 literals into a QStringList, so expected label texts can be written inline.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// One computed row: the separator the fake reports, the text typed into Edit1, and the four label
// texts expected in limitLabels order.
struct PriceCase
{
    const char *name;
    char separator;
    const char *price;
    QStringList limits;
};

class PartsLimits : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(PartsLimits, CalcularShowsTheFourLimits)
{
    PartsWindow window(GetParam().separator);
    window.typePrice(QString::fromUtf8(GetParam().price));
    window.click("BitBtn1");
    EXPECT_EQ(window.limits(), GetParam().limits);
    // Any error fails the row, and the errors are joined with '|' in the message.
    EXPECT_TRUE(window.fake.errors.isEmpty()) << window.fake.errors.join(u'|').toStdString();
}

// The window's part: the price typed is read with the system's separator and the limits land in
// their labels; the arithmetic is proven by tests/partsbudget_test.cpp.
INSTANTIATE_TEST_SUITE_P(Prices, PartsLimits,
    ::testing::Values(
        PriceCase { "initialText", ',', "000", texts({ "0.00", "0.00", "0.00", "0.00" }) },
        // 0.075 and 0.125 are written rounded up.
        PriceCase { "commaDecimals", ',', "1,5", texts({ "0.45", "0.08", "0.13", "0.09" }) },
        PriceCase { "pointSystem", '.', "1.5", texts({ "0.45", "0.08", "0.13", "0.09" }) },
        PriceCase { "negative", ',', "-100", texts({ "-30.12", "-5.00", "-8.33", "-6.25" }) }),
    RowName());

TEST(PartsWindow, StartsWithPlaceholdersAndThePrompt)
{
    PartsWindow window;
    // Before any computation the labels hold "00,00", not the "0.00" form that computed limits
    // take.
    EXPECT_EQ(window.limits(), texts({ "00,00", "00,00", "00,00", "00,00" }));
    EXPECT_EQ(window.form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
        QStringLiteral("000"));
    EXPECT_EQ(window.form->windowTitle(), QStringLiteral("   Fabricação Omni 8 DBi"));
    EXPECT_EQ(window.form->size(), QSize(313, 435));
}

// One refused row: the price typed and the single error text it must raise.
struct RefusedCase
{
    const char *name;
    const char *price;
    const char *error;
};

class RefusedPrice : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedPrice, KeepsTheLastLimitsAndThePrice)
{
    PartsWindow window;
    // Computing 100 first gives known limits, so the check below shows the refusal changed
    // nothing.
    window.typePrice(QStringLiteral("100"));
    window.click("BitBtn1");
    window.typePrice(QString::fromUtf8(GetParam().price));
    window.click("BitBtn1");
    EXPECT_EQ(window.limits(), texts({ "30.12", "5.00", "8.33", "6.25" }));
    EXPECT_EQ(window.fake.errors, QStringList { QString::fromUtf8(GetParam().error) });
    // The refused text stays in Edit1 as typed.
    EXPECT_EQ(window.form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
        QString::fromUtf8(GetParam().price));
}

INSTANTIATE_TEST_SUITE_P(Prices, RefusedPrice,
    ::testing::Values(
        RefusedCase { "pointOnACommaSystem", "1.5", "'1.5' is not a valid floating point value" },
        RefusedCase { "tooLarge", "1E400", "Floating point overflow" }),
    RowName());

TEST(PartsWindow, ARefusedPriceIsQuotedWholeEvenWithANulCharacter)
{
    PartsWindow window;
    // A NUL sits between "5" and "0". setText is used because it cannot be typed, and the error
    // must quote all three characters.
    const QString price = QStringLiteral("5") + QChar(0) + QStringLiteral("0");
    window.form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(price); // as a paste does
    window.click("BitBtn1");
    EXPECT_EQ(window.fake.errors,
        QStringList { QStringLiteral("'") + price
            + QStringLiteral("' is not a valid floating point value") });
}

TEST(PartsWindow, ReturnInThePriceComputes)
{
    PartsWindow window;
    window.typePrice(QStringLiteral("100"));
    // Return in Edit1 must give the same limits as BitBtn1 and leave the window shown.
    QTest::keyClick(window.form->findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
    EXPECT_EQ(window.limits(), texts({ "30.12", "5.00", "8.33", "6.25" }));
    EXPECT_TRUE(window.form->isVisible());
}

TEST(PartsWindow, SairHidesAndShowingAgainKeepsEverything)
{
    PartsWindow window;
    window.typePrice(QStringLiteral("250"));
    window.click("BitBtn1");
    // BitBtn2 only hides the form, so after show() the price and the limits from 250 are still
    // there.
    window.click("BitBtn2");
    EXPECT_FALSE(window.form->isVisible());
    window.form->show();
    EXPECT_EQ(window.form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
        QStringLiteral("250"));
    EXPECT_EQ(window.limits(), texts({ "75.30", "12.50", "20.83", "15.63" }));
}

} // namespace
