// What a screen reader finds in the link calculator: every control it can focus named, no two
// alike, and each report figure named after its station and row. A figure too long for its cell
// stays in its place, elided, and whole in its tooltip and name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "platform/combobox.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/printers.h"
#include "tests/support/windowdriver.h"

namespace {

// Every interface of a window's tree, depth first.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit,
    int depth = 0)
{
    ASSERT_LT(depth, 32);
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            walk(child, visit, depth + 1);
}

QString describe(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    return (object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ')
                       + object->objectName()
                   : QStringLiteral("(no object)"))
        + QStringLiteral(" \"") + node->text(QAccessible::Name) + QLatin1Char('"');
}

// The controls of a window by the name a screen reader gives them. A control is a widget of this
// window that takes the focus itself: not the text box of a list, whose list takes it, nor a
// list's popup, nor a tab of a page control.
QMap<QString, QStringList> controlsByName(QWidget *window)
{
    QMap<QString, QStringList> byName;
    walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *node) {
        const auto *widget = qobject_cast<const QWidget *>(node->object());
        if (!node->state().focusable || !widget || widget->focusProxy()
            || widget->window() != window)
            return;
        byName[node->text(QAccessible::Name)] << describe(node);
    });
    return byName;
}

void expectEachNamedOnce(const QMap<QString, QStringList> &byName)
{
    EXPECT_FALSE(byName.contains(QString())) << byName.value(QString()).join(u'|').toStdString();
    for (auto it = byName.begin(); it != byName.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(u'|').toStdString();
}

class Calculator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QLabel *label(const char *name) const { return control<QLabel>(form.get(), name); }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

TEST_F(Calculator, EveryFocusableControlHasItsOwnName)
{
    for (const bool computed : { false, true }) {
        SCOPED_TRACE(computed ? "after Calcular" : "at start");
        if (computed) {
            typeCatalogueExample(form.get());
            click(control(form.get(), "Button1"));
        }
        const QMap<QString, QStringList> byName = controlsByName(form.get());
        EXPECT_GE(byName.size(), 30); // the inputs, the buttons, the choices and the page control
        expectEachNamedOnce(byName);
    }
}

TEST(OtherWindows, EveryFocusableControlHasItsOwnName)
{
    FakeServices fake;
    App::Program program(fake.services(), Platform::makerSite(), [] { return QString(); });
    program.show();
    for (QDialog *calculator : { static_cast<QDialog *>(&program.form7()) }) {
        calculator->show();
        const QMap<QString, QStringList> byName = controlsByName(calculator);
        EXPECT_FALSE(byName.isEmpty());
        expectEachNamedOnce(byName);
        calculator->hide();
    }
    // The main window with a category chosen and the notice panel shown.
    click(control(&program.form1(), "RadioButton3"));
    control(&program.form1(), "Panel1")->show();
    const QMap<QString, QStringList> byName = controlsByName(&program.form1());
    EXPECT_FALSE(byName.isEmpty());
    expectEachNamedOnce(byName);
}

// The main window: the document boxes are named for what they hold, not by their text, so the
// same text in two of them names neither twice; the commands, which the keyboard reaches too, and
// the notice page are named.
TEST(MainWindow, EveryFocusableControlHasItsOwnName)
{
    FakeServices fake;
    TForm1 form(fake.services(), Platform::makerSite(), [] { return QString(); });
    form.show();
    control(&form, "Panel1")->show();
    click(control(&form, "RadioButton2"));
    control<Platform::TComboBox>(&form, "ComboBox1")->enterText(QStringLiteral("Aula 1"));
    click(control(&form, "RadioButton3"));
    control<Platform::TComboBox>(&form, "ComboBox3")->enterText(QStringLiteral("Aula 1"));
    const QMap<QString, QStringList> byName = controlsByName(&form);
    expectEachNamedOnce(byName);
    QStringList names { QStringLiteral("HDs"), QStringLiteral("Eletronica"),
        QStringLiteral("Wireless"), QStringLiteral("Aula"), QString::fromUtf8("Capítulo"),
        QStringLiteral("Artigo"), QStringLiteral("Abrir"), QStringLiteral("Calculo Enlace"),
        QStringLiteral("Omni 8Dbi"), QStringLiteral("Sair"), QString::fromUtf8("Página do site") };
    names.sort();
    EXPECT_EQ(byName.keys(), names);
}

TEST_F(Calculator, InputsOfTheTwoStationsAreToldApart)
{
    const std::vector<std::pair<const char *, const char *>> names {
        { "CheckBox1", "Estação A: potência em mW" },
        { "CheckBox6", "Estação B: potência em DBm" },
        { "Edit3", "Estação A: potência" },
        { "Edit5", "Estação B: potência" },
        { "Edit4", "Estação A: ganho da antena em DBi" },
        { "Edit6", "Estação B: ganho da antena em DBi" },
        { "ComboBox1", "Estação A: modelo do cabo" },
        { "ComboBox2", "Estação B: modelo do cabo" },
        { "Edit11", "Estação A: atenuação do cabo (DB/100m)" },
        { "Edit12", "Estação B: atenuação do cabo (DB/100m)" },
        { "Edit7", "Estação A: distância do cabo em metros" },
        { "Edit9", "Estação B: distância do cabo em metros" },
        { "CheckBox4", "Estação A: usa centelhador, não" },
        { "CheckBox7", "Estação B: usa centelhador, sim" },
        { "Edit8", "Estação A: total de conectores" },
        { "Edit10", "Estação B: total de conectores" },
    };
    for (const auto &[name, spoken] : names) {
        QAccessibleInterface *node =
            QAccessible::queryAccessibleInterface(control(form.get(), name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(spoken)) << name;
    }
    // The captions on the screen stay as they were.
    EXPECT_EQ(label("Label6")->text(), QStringLiteral("mW/DBm"));
    EXPECT_EQ(label("Label13")->text(), QStringLiteral("Antena  DBi:"));
}

TEST_F(Calculator, ReportFiguresAreNamedAfterTheirStationAndRow)
{
    typeCatalogueExample(form.get());
    click(control(form.get(), "Button1"));
    const std::vector<std::pair<const char *, const char *>> names {
        { "Label28", "Estação A, potência (DBm): 20.00" },
        { "Label27", "Estação B, potência (DBm): 20.00" },
        { "Label29", "Estação A, antena (DBi): 24" },
        { "Label38", "Estação B, cabo (metros): 5 Mt." },
        { "Label30", "Estação A, perda no cabo: -2.19 DB" },
        { "Label40", "Estação B, perda no centelhador: -0 DB" },
        { "Label33", "Estação A, perda no pigtail: -1 DB" },
        { "Label42", "Estação B, perda nos conectores: -0.75 DB" },
        { "Label36", "Estação A, total de perdas: -4.94 DB" },
        { "Label64", "Atenuação no espaço livre: -114.02 DBm" },
        { "Label66", "Enlace: -54.09 DB" },
        { "Label68", "Margem: 28 DB" },
    };
    for (const auto &[name, spoken] : names) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(label(name));
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(spoken)) << name;
    }
}

// The darkest pixel of an area of the window: text ink is dark, the page's ground is not.
int darkest(const QImage &image, QRect area)
{
    int lowest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lowest = std::min(lowest, qGray(image.pixel(x, y)));
    return lowest;
}

TEST_F(Calculator, AnEnormousFigureStaysInItsCellElided)
{
    typeCatalogueExample(form.get());
    // 1E300 dBm at station A.
    click(control(form.get(), "CheckBox2"));
    auto *power = control<QLineEdit>(form.get(), "Edit3");
    power->selectAll();
    QTest::keyClicks(power, QStringLiteral("1E300"));
    click(control(form.get(), "Button1"));

    QLabel *cell = label("Label28");
    // The 64-bit number nearest 1E300, written whole with its 301 digits.
    const QString whole = cell->text();
    ASSERT_EQ(whole.size(), 304);
    ASSERT_TRUE(whole.startsWith(QStringLiteral("10000000000000000525")));
    ASSERT_TRUE(whole.endsWith(QStringLiteral(".00")));
    EXPECT_EQ(cell->toolTip(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name),
        QStringLiteral("Estação A, potência (DBm): ") + whole);
    EXPECT_EQ(cell->size(), QSize(76, 16));

    // Drawn: digits in the cell, ending in the ellipsis, and nothing between it and the column of
    // station B.
    QWidget *page = control(form.get(), "TabSheet1");
    const QImage image = page->grab().toImage();
    const QRect place = cell->geometry();
    EXPECT_LT(darkest(image, place), 128);
    const QRect gap(
        place.right() + 1, place.top(), label("Label45")->x() - place.right() - 1, place.height());
    EXPECT_GT(darkest(image, gap), 200);
    EXPECT_GT(darkest(image, cell->geometry().adjusted(cell->width() - 2, 0, 0, 0)), 200)
        << "the last digits are cut at the cell's edge, not elided";
}

} // namespace
