// Links that travel: what one machine saves opens on another, whatever its desktop's decimal
// separator and whatever receivers its settings keep; what comes from another machine (a name in
// a link file or the settings) is plain text, cleaned, and never changes what the user kept; the
// terrain table takes, where it is typed and pasted, what a link file keeps, and no more.

#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/format/linkfile.h"
#include "link/format/receiverformat.h"
#include "link/receiverdialog.h"
#include "link/reliabilitypanel.h"
#include "platform/textarea.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/linkinputs.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

// A window of its own with a recording desktop of the given separator and settings.
struct Window
{
    explicit Window(char separator = ',', const QMap<QString, QString> &settings = {})
    {
        fake.separator = separator;
        fake.settings = settings;
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window did not show");
    }
    QWidget *w() const { return form.get(); }
    void page(int index) const { control<QTabWidget>(w(), "PageControl1")->setCurrentIndex(index); }
    TReliabilityPanel *panel() const
    {
        page(1);
        return form->findChild<TReliabilityPanel *>();
    }
    Platform::TTextArea *table() const
    {
        page(2);
        return control<Platform::TTextArea>(w(), "Table");
    }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

class Exchange : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

// Each box of the window takes exactly what the link file keeps of it.
TEST(Limits, EachBoxTakesWhatTheFileKeeps)
{
    Window w;
    const auto limit = [&w](const char *name) {
        return control<QLineEdit>(w.w(), name)->maxLength();
    };
    for (const char *name : { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
             "Edit8", "Edit9", "Edit10", "Edit11", "Edit12" })
        EXPECT_EQ(limit(name), static_cast<int>(Link::boxMaxLength)) << name;
    for (const char *name : { "ComboBox1", "ComboBox2" })
        EXPECT_EQ(control<QComboBox>(w.w(), name)->lineEdit()->maxLength(),
            static_cast<int>(Link::boxMaxLength))
            << name;
    EXPECT_EQ(w.table()->maxLength(), static_cast<int>(Link::tableMaxLength));
    for (const char *name : { "LatitudeA", "LongitudeA", "AntennaHeightA", "LatitudeB",
             "LongitudeB", "AntennaHeightB" })
        EXPECT_EQ(limit(name), static_cast<int>(Link::siteBoxMaxLength)) << name;
    w.panel();
    EXPECT_EQ(limit("RainRate"), static_cast<int>(Link::siteBoxMaxLength));
    pickItem(control<QComboBox>(w.w(), "ReceiverB"), QStringLiteral("Personalizado…"));
    EXPECT_EQ(limit("ReceiverName"), static_cast<int>(Link::receiverNameMaxLength));
}

// A table of `rows` rows, as a spreadsheet's copy gives it.
QString tableOf(int rows)
{
    QString table;
    for (int row = 0; row < rows; ++row)
        table += QStringLiteral("%1,%2;%3;0\n")
                     .arg(row / 100)
                     .arg(row % 100, 2, 10, QLatin1Char('0'))
                     .arg(800 + row % 50);
    return table;
}

void paste(QPlainTextEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The 3801-row table that could be saved but not opened is pasted, saved and opened; so is one at
// the box's limit. One character more, typed or pasted, and a paste of a million lines are
// refused where they come in, saying why, with what the box held kept.
TEST_F(Exchange, TheTerrainTableTakesWhatAFileKeeps)
{
    Window w;
    typeCatalogueExample(w.w());
    Platform::TTextArea *box = w.table();
    const QString pasted = tableOf(3801);
    ASSERT_GT(pasted.size(), 32767);
    QString atLimit = pasted;
    while (atLimit.size() < static_cast<qsizetype>(Link::tableMaxLength))
        atLimit += pasted;
    atLimit.truncate(static_cast<qsizetype>(Link::tableMaxLength));
    for (const QString &table : { pasted, atLimit }) {
        paste(box, table);
        ASSERT_EQ(box->toPlainText(), table);
        ASSERT_TRUE(w.form->saveLinkFile(path("table.enlace")))
            << w.fake.errors.join(u'|').toStdString();
        Window opened;
        ASSERT_TRUE(opened.form->openLinkFile(path("table.enlace")))
            << opened.fake.errors.join(u'|').toStdString();
        EXPECT_EQ(opened.table()->toPlainText(), table);
        EXPECT_EQ(opened.form->linkFile(), w.form->linkFile());
    }
    EXPECT_TRUE(w.fake.errors.isEmpty());

    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("9"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->toPlainText(), atLimit);
    EXPECT_EQ(w.fake.errors,
        QStringList(2,
            QStringLiteral("A caixa \"Tabela do terreno\" já tem os 65536 caracteres "
                           "que aceita.")));

    w.fake.errors.clear();
    paste(box, atLimit + QLatin1Char('\n'));
    QString million;
    million.reserve(8'000'000);
    for (int row = 0; row < 1'000'000; ++row)
        million += QStringLiteral("1;810;0\n");
    paste(box, million);
    EXPECT_EQ(box->toPlainText(), atLimit);
    EXPECT_EQ(w.fake.errors,
        (QStringList { QStringLiteral("Nada foi colado: o texto tem 65537 caracteres, e a caixa "
                                      "\"Tabela do terreno\", com o que já tem, só recebe mais "
                                      "65536 (ela aceita até 65536)."),
            QStringLiteral("Nada foi colado: o texto tem 8000000 caracteres, e a caixa \"Tabela "
                           "do terreno\", com o que já tem, só recebe mais 65536 (ela aceita até "
                           "65536).") }));

    // A paste that fits beside what the box holds is taken; one that does not, is not.
    paste(box, QStringLiteral("0;810\n"));
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QApplication::clipboard()->setText(QString(65530, QLatin1Char('1')));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("0;810\n") + QString(65530, QLatin1Char('1')));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->length(), 65536);
    EXPECT_TRUE(w.fake.errors.last().contains(QStringLiteral("só recebe mais 0")));
}

// The custom receiver "Meu rádio 5 GHz" typed in the dialog of a desktop with `separator`.
void typeMyRadio(Window &w)
{
    pickItem(control<QComboBox>(w.panel(), "ReceiverB"), QStringLiteral("Personalizado…"));
    TReceiverDialog *dialog = w.panel()->receiverDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    pasteOver(control<QLineEdit>(dialog, "ReceiverName"), QStringLiteral("Meu rádio 5 GHz"));
    auto *rates = control<QTableWidget>(dialog, "Rates");
    const QString sep(QLatin1Char(w.fake.separator));
    rates->setItem(0, 0, new QTableWidgetItem(QStringLiteral("MCS 7 (65 Mbps)")));
    rates->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-70") + sep + QStringLiteral("0")));
    rates->setItem(
        1, 0, new QTableWidgetItem(QStringLiteral("MCS 0 (6") + sep + QStringLiteral("5 Mbps)")));
    rates->setItem(1, 1, new QTableWidgetItem(QStringLiteral("-90") + sep + QStringLiteral("5")));
    dialog->accept();
    ASSERT_FALSE(dialog->isVisible()) << control<QLabel>(dialog, "Error")->text().toStdString();
}

struct Desktops
{
    const char *name;
    char saved;
    char opened;
};

class AcrossDesktops : public Exchange, public ::testing::WithParamInterface<Desktops>
{
};

// A link with a custom receiver, saved on one desktop, opens on another whatever its separator,
// with the receiver in its settings, without it, or with another receiver of that name: the
// stations keep the file's rates, and the user's own receiver is never changed.
TEST_P(AcrossDesktops, ALinkWithACustomReceiverOpens)
{
    Window saved(GetParam().saved);
    typeCatalogueExample(
        saved.w(), GetParam().saved == ',' ? QStringLiteral("2,4") : QStringLiteral("2.4"));
    typeMyRadio(saved);
    ASSERT_TRUE(saved.form->saveLinkFile(path("meu.enlace")));
    QFile file(path("meu.enlace"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"MCS 7 (65 Mbps)\": -70.0")) << bytes.toStdString();
    const Link::Receiver mine = saved.panel()->receiverAt('B');
    const std::vector<Link::Receiver> expectedRates { mine };

    QMap<QString, QString> otherReceiver;
    otherReceiver.insert(QStringLiteral("receptores"),
        QString::fromStdString(
            Link::customReceiversJson({ { "Meu rádio 5 GHz", { { "MCS 7 (65 Mbps)", -64 } } } })));
    struct Settings
    {
        const char *name;
        QMap<QString, QString> settings;
        const char *shownAs;
    };
    const Settings machines[] = {
        { "none", {}, "Meu rádio 5 GHz" },
        { "theSameReceiver", saved.fake.settings, "Meu rádio 5 GHz" },
        { "anotherOfThatName", otherReceiver, "Meu rádio 5 GHz (2)" },
    };
    for (const Settings &machine : machines) {
        Window opened(GetParam().opened, machine.settings);
        ASSERT_TRUE(opened.form->openLinkFile(path("meu.enlace")))
            << machine.name << opened.fake.errors.join(u'|').toStdString();
        const Link::Receiver &atB = opened.panel()->receiverAt('B');
        EXPECT_EQ(atB.name, machine.shownAs) << machine.name;
        EXPECT_EQ(atB.rates, mine.rates) << machine.name;
        EXPECT_EQ(control<QComboBox>(opened.panel(), "ReceiverB")->currentText(),
            QString::fromUtf8(machine.shownAs))
            << machine.name;
        EXPECT_EQ(opened.fake.settings, machine.settings) << machine.name;
        EXPECT_TRUE(opened.fake.errors.isEmpty()) << machine.name;
        if (QByteArray(machine.name) == "anotherOfThatName") {
            EXPECT_EQ(opened.fake.messages,
                QStringList { QStringLiteral(
                    "O enlace traz o receptor \"Meu rádio 5 GHz\" com taxas diferentes das do "
                    "receptor \"Meu rádio 5 GHz\" que já está na lista; o do enlace aparece como "
                    "\"Meu rádio 5 GHz (2)\".") });
            const QComboBox *box = control<QComboBox>(opened.panel(), "ReceiverA");
            EXPECT_GE(box->findText(QStringLiteral("Meu rádio 5 GHz")), 0);
            EXPECT_GE(box->findText(QStringLiteral("Meu rádio 5 GHz (2)")), 0);
        } else {
            EXPECT_TRUE(opened.fake.messages.isEmpty()) << machine.name;
        }
    }

    // The file as a hand would edit it, the sensitivity a whole number.
    QByteArray edited = bytes;
    edited.replace("-70.0", "-70");
    QFile copy(path("editado.enlace"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(edited);
    copy.close();
    Window opened(GetParam().opened);
    ASSERT_TRUE(opened.form->openLinkFile(path("editado.enlace")))
        << opened.fake.errors.join(u'|').toStdString();
    EXPECT_EQ(opened.panel()->receiverAt('B').rates, mine.rates);
}

INSTANTIATE_TEST_SUITE_P(Desktops, AcrossDesktops,
    ::testing::Values(Desktops { "commaToComma", ',', ',' }, Desktops { "commaToPoint", ',', '.' },
        Desktops { "pointToComma", '.', ',' }, Desktops { "pointToPoint", '.', '.' }),
    RowName());

// A receiver named with markup, in a link file another machine wrote: its name is shown as the
// text it is, in the lists, the analysis page's headings and summaries, never rendered; a name
// that is a standard one with a zero-width space is refused as the standard one.
TEST_F(Exchange, NamesFromAFileAreShownAsPlainText)
{
    const std::string markup = "<font color=red size=6>802.11b (curso)</font>";
    Link::LinkFile link { ',', catalogueExample(), {}, {} };
    link.reliability.customReceivers = { { markup,
        { { "<b>54 Mbps</b>", -70 }, { "6 Mbps", -90 } } } };
    link.reliability.receiverA = markup;
    link.reliability.receiverB = markup;
    ASSERT_EQ(Link::writeLinkFile(path("markup.enlace"), link), std::nullopt);

    Window w;
    ASSERT_TRUE(w.form->openLinkFile(path("markup.enlace")))
        << w.fake.errors.join(u'|').toStdString();
    click(control(w.w(), "Button1"));
    TReliabilityPanel *panel = w.panel();
    EXPECT_EQ(
        control<QComboBox>(panel, "ReceiverB")->currentText(), QString::fromStdString(markup));
    int shown = 0;
    const QList<QLabel *> labels = w.form->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->text().contains(QStringLiteral("<b>"))
            && !label->text().contains(QStringLiteral("<font")))
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_GE(shown, 3) << "the headings and the summaries name the receiver and its rates";
    EXPECT_TRUE(
        control<QLabel>(panel, "AtBHeading")->text().contains(QString::fromStdString(markup)));

    std::string text = Link::toJson(link);
    for (std::size_t at; (at = text.find(markup)) != std::string::npos;)
        text.replace(at, markup.size(), "802.11b (curso)\\u200b");
    QFile file(path("curso.enlace"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    Window other;
    EXPECT_FALSE(other.form->openLinkFile(path("curso.enlace")));
    EXPECT_EQ(other.fake.errors,
        QStringList { QStringLiteral("O arquivo \"curso.enlace\" não pode ser aberto: traz um "
                                     "receptor próprio com o nome de um receptor do padrão, "
                                     "\"802.11b (curso)\".") });
}

// Receivers saved before that cannot be read are never written over: the next receiver typed is
// kept, and they are kept beside it under a key of their own.
TEST_F(Exchange, UnreadableSavedReceiversAreKeptAside)
{
    QMap<QString, QString> settings;
    settings.insert(
        QStringLiteral("receptores"), QStringLiteral("[{\"nome\": \"Velho\", \"taxas\": ["));
    settings.insert(QStringLiteral("elevationFolder"), QStringLiteral("/srtm"));
    Window w(',', settings);
    w.panel();
    ASSERT_EQ(w.fake.errors.size(), 1);
    EXPECT_TRUE(w.fake.errors.front().startsWith(
        QStringLiteral("Os receptores personalizados não podem ser lidos")));
    typeMyRadio(w);
    EXPECT_EQ(w.fake.settings.value(QStringLiteral("receptores-ilegiveis")),
        QStringLiteral("[{\"nome\": \"Velho\", \"taxas\": ["));
    EXPECT_EQ(w.fake.settings.value(QStringLiteral("elevationFolder")), QStringLiteral("/srtm"));
    EXPECT_TRUE(w.fake.settings.value(QStringLiteral("receptores"))
                    .contains(QStringLiteral("Meu rádio 5 GHz")));
    EXPECT_EQ(w.fake.messages,
        QStringList { QStringLiteral("Os receptores guardados antes não puderam ser lidos; eles "
                                     "ficam nas configurações, na chave \"receptores-ilegiveis\", "
                                     "e o receptor novo foi guardado.") });
}

} // namespace
