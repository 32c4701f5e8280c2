// The link calculator on a comma system and on a point system: the frequency check, the texts the
// program puts in the boxes, the hint and the computation, each with the user's own separator.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "platform/gauge.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

// The range is written with the system's separator, as the student types it.
QString frequencyMessage(char separator)
{
    return separator == ',' ? QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz.")
                            : QStringLiteral("Use frequencias de 2.4 a 5.8 Ghz.");
}

// A comma text written with the given system's separator.
QString regional(const char *commaText, char separator)
{
    return QString::fromUtf8(commaText).replace(QLatin1Char(','), QLatin1Char(separator));
}

const char *systemName(char separator)
{
    return separator == ',' ? "comma" : "point";
}

class Calculator
{
public:
    explicit Calculator(char separator)
    {
        fake.separator = separator;
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QLineEdit *edit(const char *name) const { return control<QLineEdit>(form.get(), name); }
    QComboBox *combo(const char *name) const { return control<QComboBox>(form.get(), name); }
    QLabel *label(const char *name) const { return control<QLabel>(form.get(), name); }

    // The user selects the whole text and types over it, key by key.
    void type(const char *name, const QString &typed) const
    {
        QLineEdit *box = edit(name);
        box->selectAll();
        QTest::keyClicks(box, typed);
    }

    void paste(const char *name, const QString &pasted) const
    {
        QLineEdit *box = edit(name);
        box->selectAll();
        box->insert(pasted);
    }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

// The frequency check by text, with bounds and the replacement written with the system's
// separator. Each text of the table is written with a comma and typed with the system's separator.

enum class Source { Lists, Typed, Unchanged };

struct CheckRow
{
    const char *name;
    const char *text;
    bool rejected;
    Source source;
};

struct CheckCase
{
    CheckRow row;
    char separator;
};

void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << '"' << c.row.text << "\" on a " << systemName(c.separator) << " system";
}

std::vector<CheckCase> onBothSystems(const std::vector<CheckRow> &rows)
{
    std::vector<CheckCase> cases;
    for (const char separator : { ',', '.' })
        for (const CheckRow &row : rows)
            cases.push_back({ row, separator });
    return cases;
}

class FrequencyCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(FrequencyCheck, ComparesWithTheRegionalBounds)
{
    const auto &[row, separator] = GetParam();
    Calculator f(separator);
    f.type("Edit1", QStringLiteral("5"));
    f.paste("Edit2", regional(row.text, separator));

    if (row.rejected) {
        EXPECT_EQ(f.fake.messages, QStringList { frequencyMessage(separator) });
        EXPECT_EQ(f.edit("Edit2")->text(), regional("2,4", separator));
    } else {
        EXPECT_TRUE(f.fake.messages.isEmpty());
        EXPECT_EQ(f.edit("Edit2")->text(), regional(row.text, separator));
    }
    const bool typed = row.source == Source::Typed;
    EXPECT_EQ(control(f.form.get(), "Panel17")->isVisible(), typed);
    EXPECT_EQ(control(f.form.get(), "Panel16")->isVisible(), typed);
    const QString model = row.source == Source::Typed ? QStringLiteral("Outros")
        : row.source == Source::Lists                 ? QStringLiteral("Escolha o Cabo")
                                                      : QStringLiteral("Tipos Cabos");
    EXPECT_EQ(f.combo("ComboBox1")->currentText(), model);
    EXPECT_EQ(f.combo("ComboBox2")->currentText(), model);
}

INSTANTIATE_TEST_SUITE_P(Table, FrequencyCheck,
    ::testing::ValuesIn(onBothSystems({
        { "lowerBand", "2,4", false, Source::Lists },
        { "upperBand", "5,8", false, Source::Typed },
        { "five", "5", false, Source::Typed },
        { "four9IsShorterThan4_99", "4,9", false, Source::Lists },
        { "exactly4_99", "4,99", false, Source::Unchanged },
        { "justAbove4_99", "4,995", false, Source::Typed },
        { "exactly5_99", "5,99", false, Source::Typed },
        { "longerThan5_99", "5,990", true, Source::Lists },
        { "exactly1_99", "1,99", false, Source::Lists },
        { "tenSortsBetween", "10", false, Source::Lists },
        { "one", "1", true, Source::Lists },
        { "empty", "", true, Source::Lists },
        { "zero", "0,00", true, Source::Lists },
        { "six", "6", true, Source::Lists },
        { "leadingBlank", " 5,8", true, Source::Lists },
    })),
    [](const auto &row) {
        return std::string(row.param.row.name) + "_" + systemName(row.param.separator);
    });

// The other system's separator is no separator: the check compares it as any character (the
// comma sorts before the point, the point after the comma), and reading fails.

struct ForeignCase
{
    const char *name;
    char separator;
    const char *text;
    bool rejected;
    Source source;
};

void PrintTo(const ForeignCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" on a " << systemName(c.separator) << " system";
}

class ForeignSeparator : public ::testing::TestWithParam<ForeignCase>
{
};

TEST_P(ForeignSeparator, IsATextLikeAnyOther)
{
    const ForeignCase &c = GetParam();
    Calculator f(c.separator);
    f.type("Edit1", QStringLiteral("5"));
    f.paste("Edit2", QString::fromLatin1(c.text));
    EXPECT_EQ(f.fake.messages.size(), c.rejected ? 1 : 0);
    EXPECT_EQ(f.combo("ComboBox1")->currentText(),
        c.source == Source::Typed ? QStringLiteral("Outros") : QStringLiteral("Escolha o Cabo"));
}

INSTANTIATE_TEST_SUITE_P(Texts, ForeignSeparator,
    ::testing::Values(ForeignCase { "pointInRangeOnComma", ',', "2.4", false, Source::Lists },
        ForeignCase { "pointAfterFiveOnComma", ',', "5.8", true, Source::Lists },
        ForeignCase { "commaInRangeOnPoint", '.', "2,4", false, Source::Lists },
        ForeignCase { "commaBeforeFive99OnPoint", '.', "5,8", false, Source::Typed }),
    [](const auto &row) { return std::string(row.param.name); });

// What the program writes for the user, on each system.

class EachSystem : public ::testing::TestWithParam<char>
{
};

TEST_P(EachSystem, BoxesHintAndReplacementUseTheSeparator)
{
    const char separator = GetParam();
    Calculator f(separator);
    EXPECT_EQ(f.edit("Edit2")->text(), regional("0,000", separator));
    EXPECT_EQ(f.edit("Edit3")->text(), regional("0,00", separator));
    EXPECT_EQ(f.edit("Edit5")->text(), regional("0,00", separator));
    // The panels over those boxes show the same separator as the boxes.
    for (const char *cover : { "Panel1", "Panel3", "Panel7" })
        EXPECT_EQ(f.label(cover)->text(), regional("0,000", separator)) << cover;
    EXPECT_EQ(f.label("Label5")->toolTip(),
        QString::fromUtf8("Digite a frequência exata dos rádios A e B.\nUse sempre %1 para "
                          "expressar decimais")
            .arg(separator == ',' ? QStringLiteral("VIRGULA") : QStringLiteral("PONTO")));
    EXPECT_TRUE(f.fake.messages.isEmpty());

    // Deleting the last character of the initial text leaves a text below the range.
    f.type("Edit1", QStringLiteral("5"));
    f.edit("Edit2")->end(false);
    QTest::keyClick(f.edit("Edit2"), Qt::Key_Backspace);
    EXPECT_EQ(f.fake.messages, QStringList { frequencyMessage(separator) });
    EXPECT_EQ(f.edit("Edit2")->text(), regional("2,4", separator));
    EXPECT_EQ(f.combo("ComboBox1")->currentText(), QStringLiteral("Escolha o Cabo"));
}

INSTANTIATE_TEST_SUITE_P(Systems, EachSystem, ::testing::Values(',', '.'),
    [](const auto &row) { return std::string(systemName(row.param)); });

TEST(RegionalSettings, ChangedDuringTheRunAreTakenAtTheNextCheckAndHint)
{
    Calculator f(',');
    f.type("Edit1", QStringLiteral("5"));
    f.fake.separator = '.';
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(f.form.get(), &change);
    EXPECT_TRUE(
        f.label("Label5")->toolTip().endsWith(QStringLiteral("PONTO para expressar decimais")));
    f.type("Edit2", QStringLiteral("5.8"));
    EXPECT_TRUE(f.fake.messages.isEmpty());
    EXPECT_EQ(f.combo("ComboBox2")->currentText(), QStringLiteral("Outros"));
}

// The catalogue example typed key by key on a point system: 5 km; A 100 mW, 24 dBi, 10 m of cable
// at 21.9 dB/100 m (LMR400), a spark gap, 2 connectors; B 20 dBm, 24 dBi, 5 m at 27.6 dB/100 m
// (RGC213), no spark gap, 3 connectors. At 2.4 GHz the cables are picked from the lists, at 5.8
// their attenuations are typed. By hand: the stations lose 4.94 and 3.13 dB; the path loses
// 20 log 5 + 20 log f + 92.44 = 114.02 dB at 2.4 and 121.69 dB at 5.8, so the link level is
// 19.9998 + 24 - 4.94 + 24 - 3.13 - path = -54.09 and -61.76 dB, margins 28 and 20 dB.

struct ExampleCase
{
    const char *frequency;
    const char *pathCell;
    const char *levelCell;
    const char *marginCell;
    int progress;
};

void PrintTo(const ExampleCase &c, std::ostream *out)
{
    *out << c.frequency << " GHz";
}

class PointSystemExample : public ::testing::TestWithParam<ExampleCase>
{
};

TEST_P(PointSystemExample, IsComputedFromWhatTheUserTypes)
{
    const ExampleCase &c = GetParam();
    Calculator f('.');
    const bool typedAttenuations = QString::fromLatin1(c.frequency).startsWith(QLatin1Char('5'));
    f.type("Edit1", QStringLiteral("5"));
    f.type("Edit2", QString::fromLatin1(c.frequency));
    ASSERT_TRUE(f.fake.messages.isEmpty()) << f.fake.messages.join(QLatin1Char('|')).toStdString();
    click(control(f.form.get(), "CheckBox1"));
    f.type("Edit3", QStringLiteral("100"));
    f.type("Edit4", QStringLiteral("24"));
    if (typedAttenuations)
        f.type("Edit11", QStringLiteral("21.9"));
    else
        pickItem(f.combo("ComboBox1"), QStringLiteral("LMR400"));
    f.type("Edit7", QStringLiteral("10"));
    click(control(f.form.get(), "CheckBox3"));
    f.type("Edit8", QStringLiteral("2"));
    click(control(f.form.get(), "CheckBox6"));
    f.type("Edit5", QStringLiteral("20"));
    f.type("Edit6", QStringLiteral("24"));
    if (typedAttenuations)
        f.type("Edit12", QStringLiteral("27.6"));
    else
        pickItem(f.combo("ComboBox2"), QStringLiteral("RGC213"));
    f.type("Edit9", QStringLiteral("5"));
    click(control(f.form.get(), "CheckBox8"));
    f.type("Edit10", QStringLiteral("3"));
    ASSERT_TRUE(control(f.form.get(), "Button1")->isEnabled());
    click(control(f.form.get(), "Button1"));

    EXPECT_TRUE(f.fake.errors.isEmpty()) << f.fake.errors.join(QLatin1Char('|')).toStdString();
    const std::vector<std::pair<const char *, const char *>> cells {
        { "Label28", "20.00" },
        { "Label30", "-2.19 DB" },
        { "Label36", "-4.94 DB" },
        { "Label27", "20.00" },
        { "Label39", "-1.38 DB" },
        { "Label43", "-3.13 DB" },
        { "Label64", c.pathCell },
        { "Label66", c.levelCell },
        { "Label68", c.marginCell },
    };
    for (const auto &[name, expected] : cells)
        EXPECT_EQ(f.label(name)->text(), QString::fromLatin1(expected)) << name;
    EXPECT_EQ(control<TGauge>(f.form.get(), "Gauge1")->progress(), c.progress);
}

INSTANTIATE_TEST_SUITE_P(Bands, PointSystemExample,
    ::testing::Values(ExampleCase { "2.4", "-114.02 DBm", "-54.09 DB", "28 DB", 28 },
        ExampleCase { "5.8", "-121.69 DBm", "-61.76 DB", "20 DB", 20 }),
    [](const auto &row) {
        return row.param.frequency[0] == '2' ? std::string("lowerBand") : std::string("upperBand");
    });

TEST(PointSystem, ACommaIsNoSeparatorWhenTheFiguresAreRead)
{
    Calculator f('.');
    f.type("Edit1", QStringLiteral("5"));
    f.paste("Edit2", QStringLiteral("5,8"));
    ASSERT_TRUE(f.fake.messages.isEmpty());
    control(f.form.get(), "Button1")->setEnabled(true);
    click(control(f.form.get(), "Button1"));
    EXPECT_EQ(
        f.fake.errors, QStringList { QStringLiteral("'5,8' is not a valid floating point value") });
}

} // namespace
