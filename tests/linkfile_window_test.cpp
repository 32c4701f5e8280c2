// The link calculator's file commands: a link typed, saved and opened into a fresh or a used window
// comes back control for control; a bad file changes nothing; a file typed with the other
// separator is converted; the shortcuts; the PDF and the printout hold one complete computation,
// whatever the boxes hold since, and the commands wait for the first one; printing reports what
// happened; the command line.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/program.h"
#include "link/Unit5.h"
#include "link/model/reporttext.h"
#include "link/paper/linkreport.h"
#include "platform/gauge.h"
#include "platform/print.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/pdf.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/smalldisk.h"
#include "tests/support/windowdriver.h"
#include "tests/support/windowstate.h"

namespace {

using TestRows::PrintTo;

// A window of its own with a recording desktop, shown so that its controls exist.
struct Window
{
    explicit Window(char separator = ',')
    {
        fake.separator = separator;
        form = std::make_unique<TForm5>(fake.services());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window did not show");
    }
    QWidget *w() const { return form.get(); }
    // Typed over the selected text, as a user replaces it.
    void type(const char *name, const QString &text)
    {
        typeOverSelection(control<QLineEdit>(w(), name), text);
    }
    void tick(const char *name) { click(control(w(), name)); }
    void pick(const char *name, const char *item)
    {
        pickItem(control<QComboBox>(w(), name), QString::fromLatin1(item));
    }
    void calcular() { control<QPushButton>(w(), "Button1")->click(); }
    // A button of the analysis page, which is built when it is first shown.
    QPushButton *command(const char *name)
    {
        control<QTabWidget>(w(), "PageControl1")->setCurrentIndex(1);
        return control<QPushButton>(control(w(), "TabSheet2"), name);
    }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

struct Entry
{
    const char *name;
    std::function<void(Window &)> type;
};

class Files : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

class RoundTrip : public Files, public ::testing::WithParamInterface<Entry>
{
};

// Typed in the order the chain opens the inputs, saved, opened into a fresh window and into one
// already used (another link typed and computed): every control alike, and after "Calcular" the
// same report.
TEST_P(RoundTrip, GivesTheSameWindow)
{
    Window typed;
    GetParam().type(typed);
    ASSERT_TRUE(typed.form->saveLinkFile(path("link.enlace")));

    Window opened;
    ASSERT_TRUE(opened.form->openLinkFile(path("link.enlace")));
    EXPECT_EQ(differences(stateOf(opened.w()), stateOf(typed.w())), QStringList());
    EXPECT_EQ(opened.fake.events, typed.fake.events);

    Window used;
    typeOwnAttenuationExample(used.w());
    used.calcular();
    used.tick("CheckBox6");
    used.fake.events.clear();
    ASSERT_TRUE(used.form->openLinkFile(path("link.enlace")));
    EXPECT_EQ(differences(stateOf(used.w()), stateOf(opened.w())), QStringList());
    EXPECT_EQ(used.fake.events, opened.fake.events);
    EXPECT_FALSE(used.form->lastComputation());

    typed.calcular();
    opened.calcular();
    used.calcular();
    EXPECT_EQ(differences(stateOf(opened.w()), stateOf(typed.w())), QStringList());
    EXPECT_EQ(differences(stateOf(used.w()), stateOf(typed.w())), QStringList());
    EXPECT_EQ(opened.fake.errors, typed.fake.errors);
}

INSTANTIATE_TEST_SUITE_P(Entries, RoundTrip,
    ::testing::Values(Entry { "nothingTyped", [](Window &) {} },
        Entry { "distanceOnly", [](Window &w) { w.type("Edit1", QStringLiteral("12,5")); } },
        Entry { "catalogueExample", [](Window &w) { typeCatalogueExample(w.w()); } },
        Entry { "ownAttenuationExample", [](Window &w) { typeOwnAttenuationExample(w.w()); } },
        Entry { "halfwayThroughStationA",
            [](Window &w) {
                w.type("Edit1", QStringLiteral("5"));
                w.type("Edit2", QStringLiteral("2,4"));
                w.tick("CheckBox1");
                w.type("Edit3", QStringLiteral("100"));
                w.type("Edit4", QStringLiteral("24"));
                w.pick("ComboBox1", "Outros");
            } },
        Entry { "anotherTickOfAPair",
            [](Window &w) {
                typeCatalogueExample(w.w());
                w.tick("CheckBox4");
            } },
        Entry { "aTypedModel",
            [](Window &w) {
                typeCatalogueExample(w.w());
                typeOver(control(w.w(), "ComboBox2"), QStringLiteral("lmr"));
            } },
        Entry { "typedWithAPoint",
            [](Window &w) {
                w.type("Edit1", QStringLiteral("2.5"));
                w.type("Edit2", QStringLiteral("2.4"));
            } }),
    RowName());

// Each kind of bad file: the message, and not one control changed. A file's own text quoted in
// the message is cut short: a megabyte-long field name gives a message of one line.
TEST_F(Files, ABadFileChangesNothing)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    const QStringList before = stateOf(w.w());
    QByteArray good;
    {
        ASSERT_TRUE(w.form->saveLinkFile(path("good.enlace")));
        QFile file(path("good.enlace"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        good = file.readAll();
    }
    const auto with = [&good](const QByteArray &from, const QByteArray &to) {
        return QByteArray(good).replace(from, to);
    };
    struct Bad
    {
        const char *file;
        QByteArray bytes;
        QString reason;
    };
    QByteArray huge = good;
    huge.append(QByteArray(4 * 1024 * 1024, ' '));
    const std::vector<Bad> bad {
        { "text.enlace", "Enlace de 5 km",
            QStringLiteral("não é um enlace do lumo (não é um texto JSON válido)") },
        { "version.enlace", with("\"version\": 3", "\"version\": 7"),
            QStringLiteral("é da versão 7 do formato de enlace, e este lumo lê as versões 1 a 3") },
        { "missing.enlace", with("\"antennaGain\": \"24\",", ""),
            QStringLiteral("não traz o ganho da antena da estação A (\"antennaGain\")") },
        { "twice.enlace", with("\"distance\": \"5\"", "\"distance\": \"5\", \"distance\": \"50\""),
            QStringLiteral("traz o campo \"distance\" duas vezes") },
        { "long.enlace",
            with("\"distance\": \"5\"", "\"distance\": \"" + QByteArray(40000, '5') + "\""),
            QStringLiteral("traz a distância em km (\"distance\") com 40000 caracteres, e a caixa "
                           "aceita até 32767") },
        { "key.enlace",
            with("\"distance\"", "\"k" + QByteArray(1024 * 1024, ' ') + "\": 1, \"distance\""),
            QStringLiteral("traz um campo que o lumo não conhece, \"k")
                + QString(59, QLatin1Char(' ')) + QStringLiteral("…\"") },
        { "huge.enlace", huge,
            QStringLiteral("tem mais de 4 MiB, mais do que um enlace do lumo pode ter") },
    };
    for (const Bad &b : bad) {
        QFile file(folder.filePath(QString::fromLatin1(b.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.bytes);
        file.close();
        w.fake.errors.clear();
        EXPECT_FALSE(w.form->openLinkFile(file.fileName())) << b.file;
        EXPECT_EQ(w.fake.errors,
            QStringList { QStringLiteral("O arquivo \"%1\" não pode ser aberto: %2.")
                              .arg(QString::fromLatin1(b.file), b.reason) });
        EXPECT_EQ(differences(stateOf(w.w()), before), QStringList()) << b.file;
    }
}

// Typed on a system whose separator is a point, opened on one with a comma: the number texts
// change their separator and nothing else, and the link computes the same.
TEST_F(Files, AFileFromTheOtherSeparatorIsConverted)
{
    Window point('.');
    point.type("Edit1", QStringLiteral("12.5"));
    point.type("Edit2", QStringLiteral("2.4"));
    point.tick("CheckBox1");
    point.type("Edit3", QStringLiteral("0.5"));
    point.type("Edit4", QStringLiteral("24"));
    point.pick("ComboBox1", "CF 1/2");
    point.type("Edit7", QStringLiteral("1.5E1"));
    ASSERT_TRUE(point.form->saveLinkFile(path("point.enlace")));

    Window comma(',');
    ASSERT_TRUE(comma.form->openLinkFile(path("point.enlace")));
    const Link::LinkFile file = comma.form->linkFile();
    EXPECT_EQ(file.inputs.distanceText, "12,5");
    EXPECT_EQ(file.inputs.frequencyText, "2,4");
    EXPECT_EQ(file.inputs.stationA.powerText, "0,5");
    EXPECT_EQ(file.inputs.stationA.cableModelText, "CF 1/2");
    EXPECT_EQ(file.inputs.stationA.cableLengthText, "1,5E1");
    EXPECT_EQ(file.separator, ',');
}

// A print dialog accepted with a file chosen: the dialog draws nothing, the program writes the
// file.
std::function<Platform::PrintReport(const Platform::DrawPages &)> printInto(const QString &file)
{
    return [file](const Platform::DrawPages &) {
        return Platform::PrintReport { true, false, {}, file, {}, 0 };
    };
}

// Ctrl+S and Ctrl+O while a box of the calculator has the focus, through the file dialog; Ctrl+P
// through the print dialog. A cancelled dialog does nothing.
TEST_F(Files, ShortcutsSaveOpenAndPrint)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    QWidget *box = control(w.w(), "Edit10");
    box->setFocus();
    w.fake.chosenFile = path("keys.enlace");
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(w.fake.fileDialogs.size(), 1);
    EXPECT_EQ(w.fake.fileDialogs[0].kind, Platform::FileChoice::Kind::Save);
    EXPECT_EQ(w.fake.fileDialogs[0].suffix, QStringLiteral("enlace"));
    EXPECT_EQ(w.fake.fileDialogs[0].filter, QStringLiteral("Enlaces do lumo (*.enlace)"));
    EXPECT_TRUE(QFile::exists(path("keys.enlace")));

    Window other;
    control(other.w(), "Edit1")->setFocus();
    other.fake.chosenFile = QString();
    QTest::keyClick(control(other.w(), "Edit1"), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(other.w(), "Edit1")->text(), QStringLiteral("00"));
    other.fake.chosenFile = path("keys.enlace");
    QTest::keyClick(control(other.w(), "Edit1"), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(other.fake.fileDialogs.size(), 2);
    EXPECT_EQ(other.fake.fileDialogs[1].kind, Platform::FileChoice::Kind::Open);
    other.calcular();
    EXPECT_EQ(differences(stateOf(other.w()), stateOf(w.w())), QStringList());

    w.fake.printer = printInto(path("printed.pdf"));
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_GT(QFile(path("printed.pdf")).size(), 1000);
    EXPECT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(QLatin1Char('\n')).toStdString();
}

// The page's text without its date, which follows the clock.
QString pageText(const QString &pdf)
{
    return pdfText(pdf, 0, true)
        .remove(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")));
}

// The page holds every input as typed and every cell of the report as the window shows it.
TEST_F(Files, ThePdfHoldsTheReportAsTheWindowShowsIt)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->exportPdf(path("link.pdf")));
    // The report, the year's figures, then the working.
    EXPECT_GT(pdfPages(path("link.pdf")), 2);
    const QString text = pdfText(path("link.pdf"), 1, true);
    for (const char *cell : { "Label28", "Label29", "Label31", "Label30", "Label32", "Label33",
             "Label35", "Label36", "Label27", "Label37", "Label38", "Label39", "Label40", "Label41",
             "Label42", "Label43", "Label64", "Label66", "Label68" })
        EXPECT_TRUE(text.contains(control<QLabel>(w.w(), cell)->text()))
            << cell << " " << control<QLabel>(w.w(), cell)->text().toStdString();
    for (const char *figure : { "-114.02 DBm", "-4.94 DB", "-3.13 DB", "-0.50 DB", "-1,25 DB",
             "LMR400", "RGC213", "11 Mbps (-82 DBm)", "lumo", "Distância em KM:" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    EXPECT_TRUE(text.contains(control<TGauge>(w.w(), "Gauge1")->colourName()));
    // The analysis page's figures of the same link, with the desktop's comma.
    for (const char *figure : { "A 39,06 dBm = 8,05 W", "B 40,87 dBm = 12,2 W", "as duas",
             "B recebe de A: nível -54,09 dBm", "27,91 / 32,91 / 36,91 / 39,91 dB",
             "60 % da 1ª zona 7,50 m",
             "curvatura da Terra (k = 4/3) 0,37 m; altura mínima da linha de visada 7,87 m",
             "Alcance em espaço livre, sem obstáculos",
             "sem folga 124,24 km (altura mínima 264,53 m)",
             "com 10 dB de folga 156,42 km (altura mínima 401,95 m)",
             "10 dB de folga a 5,00 km: 11 Mbps" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    // The margin's band with its meaning, and what each band means.
    for (const char *band : { "Perdas em DB", "Faixa da margem:", "verde: 20 a 28 dB (ideal)",
             "vermelho: abaixo de 10 dB (ruim)", "amarelo: 10 a 19 dB (mínima)",
             "roxo: 29 dB ou mais (acima do ideal)" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(band))) << band;
    EXPECT_FALSE(text.contains(QStringLiteral("de 29)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Frequência em GHz:")));
    EXPECT_TRUE(text.contains(QStringLiteral("2,4")));

    QFile pdf(path("link.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.contains("/FontFile2")) << "the fonts are embedded";
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595")) << "A4";
}

// The page's report keeps the window's own captions and heading, row for row.
TEST_F(Files, ThePageKeepsTheWindowsCaptions)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->lastComputation());
    const Link::ReportText page = Link::reportText(*w.form->lastComputation());
    QStringList captions;
    for (const Link::ReportRow &row : page.stations)
        captions << QString::fromStdString(row.caption);
    for (const Link::ReportRow &row : page.link)
        captions << QString::fromStdString(row.caption);
    QStringList window;
    for (const char *label : { "Label44", "Label46", "Label48", "Label50", "Label52", "Label53",
             "Label54", "Label55", "Label56", "Label63", "Label65", "Label67" })
        window << control<QLabel>(w.w(), label)->text().trimmed();
    EXPECT_EQ(captions, window);
}

// A page that cannot be drawn is an error in the user's words, and leaves no file behind: the
// PDF writer's device is already taken by another painter, or the folder does not exist.
TEST_F(Files, APdfThatCannotBeDrawnLeavesNoFile)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->lastComputation());
    const auto deviceTaken = [](QPagedPaintDevice &device, const Link::ReportPage &page) {
        QPainter other(&device);
        return Link::drawReportPage(device, page);
    };
    const std::optional<Link::FileError> error = Link::writeReportPdf(path("link.pdf"),
        Link::reportPageOf(*w.form->lastComputation(), QStringLiteral("14/12/2026 10:00")),
        deviceTaken);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message,
        QStringLiteral("O PDF não foi salvo em \"link.pdf\": a página não pôde ser desenhada. "
                       "Nada foi mudado no disco."));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());

    EXPECT_FALSE(w.form->exportPdf(path("missing/link.pdf")));
    EXPECT_EQ(w.fake.errors,
        QStringList { QStringLiteral("O PDF não foi salvo em \"link.pdf\": a pasta onde ele iria "
                                     "não existe. Nada foi mudado no disco.") });
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

struct PrintCase
{
    const char *name;
    std::function<Platform::PrintReport(const QString &folder, const Platform::DrawPages &draw)>
        printer;
    const char *error; // none: nothing is said
};

class Printing : public Files, public ::testing::WithParamInterface<PrintCase>
{
};

// "Imprimir…" says only what happened: nothing for a cancelled dialog or a page handed over, and
// for a failure what failed, in words that fit it.
TEST_P(Printing, ReportsWhatHappened)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    const QString where = folder.path();
    w.fake.printer = [&where](const Platform::DrawPages &draw) {
        return GetParam().printer(where, draw);
    };
    click(w.command("PrintButton"));
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_EQ(w.fake.errors,
        GetParam().error ? QStringList { QString::fromUtf8(GetParam().error) } : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Printing,
    ::testing::Values(
        PrintCase { "cancelled",
            [](const QString &, const Platform::DrawPages &) { return Platform::PrintReport {}; },
            nullptr },
        PrintCase { "intoAFile",
            [](const QString &folder, const Platform::DrawPages &draw) {
                return printInto(folder + QStringLiteral("/printed.pdf"))(draw);
            },
            nullptr },
        PrintCase { "intoAMissingFolder",
            [](const QString &folder, const Platform::DrawPages &draw) {
                return printInto(folder + QStringLiteral("/missing/printed.pdf"))(draw);
            },
            "Nada foi impresso: o arquivo \"printed.pdf\" não pôde ser escrito (a pasta onde ele "
            "iria não existe). Nada foi mudado no disco." },
        PrintCase { "aPrinterThatRefuses",
            [](const QString &folder, const Platform::DrawPages &draw) {
                QPdfWriter unwritable(folder + QStringLiteral("/missing/x.pdf"));
                return Platform::PrintReport { true, draw(unwritable), QStringLiteral("Sala 3"), {},
                    {}, 0 };
            },
            "Nada foi impresso: a impressora \"Sala 3\" não aceitou o trabalho." }),
    RowName());

// "Imprimir…" into a file on a full disk, as "Exportar PDF…": nothing is said to be printed, the
// cause is named, and the older file of that name stays whole.
TEST(PrintingOnASmallDisk, AFullDiskKeepsTheOlderFile)
{
    SmallDisk disk("size=512k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    const QString file = disk.path(QStringLiteral("printed.pdf"));
    w.fake.printer = printInto(file);
    click(w.command("PrintButton"));
    ASSERT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(u'|').toStdString();
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray older = printed.readAll();
    printed.close();
    ASSERT_GT(older.size(), 16 * 1024);
    ASSERT_TRUE(older.startsWith("%PDF"));
    ASSERT_TRUE(disk.fillLeaving(8 * 1024));

    click(w.command("PrintButton"));
    EXPECT_EQ(w.fake.errors,
        QStringList { QStringLiteral("Nada foi impresso: o arquivo \"printed.pdf\" não pôde ser "
                                     "escrito (o disco está cheio). Nada foi mudado no disco.") });
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll() == older) << "the older file changed";
    EXPECT_EQ(QDir(disk.path({})).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { QStringLiteral("filler"), QStringLiteral("printed.pdf") }));
}

// Until a "Calcular" has reached its end there is no page: its commands are disabled, their hint
// says why, and Ctrl+P says it too. Opening a file brings that state back.
TEST_F(Files, ThePageWaitsForACompleteComputation)
{
    Window w;
    typeCatalogueExample(w.w());
    const QString hint =
        QStringLiteral("Calcule o enlace primeiro: a página traz o último cálculo completo.");
    for (const char *name : { "PdfButton", "PrintButton" }) {
        EXPECT_FALSE(w.command(name)->isEnabled()) << name;
        EXPECT_EQ(w.command(name)->toolTip(), hint) << name;
    }
    EXPECT_TRUE(w.command("SaveButton")->isEnabled());
    EXPECT_TRUE(w.command("OpenButton")->isEnabled());
    QTest::keyClick(control(w.w(), "Edit10"), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.fake.messages, QStringList { hint });
    EXPECT_FALSE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));

    w.type("Edit1", QStringLiteral("0"));
    w.calcular(); // fails in its second stage
    EXPECT_FALSE(w.command("PdfButton")->isEnabled());

    w.type("Edit1", QStringLiteral("5"));
    w.calcular();
    EXPECT_TRUE(w.command("PdfButton")->isEnabled());
    EXPECT_TRUE(w.command("PrintButton")->isEnabled());
    EXPECT_EQ(
        w.command("PrintButton")->toolTip(), QStringLiteral("Imprime as mesmas páginas (Ctrl+P)"));

    ASSERT_TRUE(w.form->saveLinkFile(path("link.enlace")));
    ASSERT_TRUE(w.form->openLinkFile(path("link.enlace")));
    EXPECT_FALSE(w.command("PdfButton")->isEnabled());
    EXPECT_FALSE(w.command("PrintButton")->isEnabled());
}

struct Change
{
    const char *name;
    std::function<void(Window &)> change;
};

const QString changedQuestion =
    QStringLiteral("Os dados mudaram desde o último cálculo. Calcular de novo antes de exportar?");
const QStringList answers { QStringLiteral("Calcular de novo"),
    QStringLiteral("Usar o último cálculo"), QStringLiteral("Cancelar") };

class ChangedInput : public Files, public ::testing::WithParamInterface<Change>
{
};

// The catalogue example computed, then one input of the chain changed. "Exportar PDF…" asks; kept,
// the page is the last computation's to the letter; computed again, it is the page of a window
// where the changed link was typed and computed. Never a mix of the two.
TEST_P(ChangedInput, ThePageHoldsOneComputation)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->exportPdf(path("before.pdf")));
    GetParam().change(w);

    w.fake.answers = { 1 };
    w.fake.chosenFile = path("kept.pdf");
    click(w.command("PdfButton"));
    ASSERT_EQ(w.fake.questions.size(), 1);
    EXPECT_EQ(w.fake.questions[0].text, changedQuestion);
    EXPECT_EQ(w.fake.questions[0].answers, answers);
    EXPECT_EQ(pageText(path("kept.pdf")), pageText(path("before.pdf")));

    w.fake.answers = { 0 };
    w.fake.chosenFile = path("again.pdf");
    click(w.command("PdfButton"));
    Window typed;
    typeCatalogueExample(typed.w());
    GetParam().change(typed);
    typed.calcular();
    ASSERT_TRUE(typed.form->exportPdf(path("typed.pdf")));
    EXPECT_EQ(pageText(path("again.pdf")), pageText(path("typed.pdf")));
    EXPECT_NE(pageText(path("again.pdf")), pageText(path("before.pdf")));
    EXPECT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(QLatin1Char('\n')).toStdString();

    // Computed again, the inputs are the page's: no question.
    w.fake.chosenFile = path("same.pdf");
    click(w.command("PdfButton"));
    EXPECT_EQ(w.fake.questions.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(EachInputOfTheChain, ChangedInput,
    ::testing::Values(
        Change { "distance", [](Window &w) { w.type("Edit1", QStringLiteral("50")); } },
        Change { "frequency",
            [](Window &w) {
                w.type("Edit2", QStringLiteral("2,5"));
                w.pick("ComboBox1", "LMR400");
                w.pick("ComboBox2", "RGC213");
            } },
        Change { "powerUnitA", [](Window &w) { w.tick("CheckBox2"); } },
        Change { "powerA", [](Window &w) { w.type("Edit3", QStringLiteral("200")); } },
        Change { "gainA", [](Window &w) { w.type("Edit4", QStringLiteral("18")); } },
        Change { "cableA", [](Window &w) { w.pick("ComboBox1", "CF 1/2"); } },
        Change { "cableLengthA", [](Window &w) { w.type("Edit7", QStringLiteral("20")); } },
        Change { "sparkGapA", [](Window &w) { w.tick("CheckBox4"); } },
        Change { "connectorsA", [](Window &w) { w.type("Edit8", QStringLiteral("4")); } },
        Change { "powerUnitB", [](Window &w) { w.tick("CheckBox5"); } },
        Change { "powerB", [](Window &w) { w.type("Edit5", QStringLiteral("23")); } },
        Change { "gainB", [](Window &w) { w.type("Edit6", QStringLiteral("15")); } },
        Change { "cableB", [](Window &w) { w.pick("ComboBox2", "LMR400"); } },
        Change { "cableLengthB", [](Window &w) { w.type("Edit9", QStringLiteral("12")); } },
        Change { "sparkGapB", [](Window &w) { w.tick("CheckBox7"); } },
        Change { "connectorsB", [](Window &w) { w.type("Edit10", QStringLiteral("1")); } }),
    RowName());

struct Failure
{
    const char *name;
    std::function<void(Window &)> change;
    const char *error;
};

class FailedCalcular : public Files, public ::testing::WithParamInterface<Failure>
{
};

// A "Calcular" that fails leaves the last complete computation as the page's: kept, the page is
// that one's; computed again, the command ends with the error and writes nothing.
TEST_P(FailedCalcular, LeavesTheLastComputationWhole)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->exportPdf(path("before.pdf")));
    GetParam().change(w);
    w.calcular();
    ASSERT_EQ(w.fake.errors, QStringList { QString::fromUtf8(GetParam().error) });

    w.fake.answers = { 1 };
    w.fake.chosenFile = path("kept.pdf");
    click(w.command("PdfButton"));
    EXPECT_EQ(pageText(path("kept.pdf")), pageText(path("before.pdf")));

    w.fake.answers = { 0 };
    w.fake.chosenFile = path("again.pdf");
    const qsizetype dialogs = w.fake.fileDialogs.size();
    click(w.command("PdfButton"));
    EXPECT_EQ(w.fake.errors.size(), 2);
    EXPECT_EQ(w.fake.fileDialogs.size(), dialogs) << "no file asked for";
    EXPECT_FALSE(QFile::exists(path("again.pdf")));
}

INSTANTIATE_TEST_SUITE_P(AtEachStage, FailedCalcular,
    ::testing::Values(
        Failure { "inTheStations", [](Window &w) { w.type("Edit7", QStringLiteral("dez")); },
            "'dez' is not a valid floating point value" },
        Failure { "inThePath", [](Window &w) { w.type("Edit1", QStringLiteral("0")); },
            "Floating point division by zero" }),
    RowName());

// Printing asks the same, in its words; while "Calcular" cannot be reached (a frequency above
// 4,99 waits for the typed attenuations), computing again is not offered, and cancelling does
// nothing.
TEST_F(Files, PrintingAChangedLinkAsksToo)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    w.fake.printer = printInto(path("before.pdf"));
    click(w.command("PrintButton"));
    w.type("Edit2", QStringLiteral("5,8"));
    ASSERT_FALSE(control(w.w(), "Button1")->isEnabled());

    w.fake.printer = printInto(path("printed.pdf"));
    w.fake.answers = { 1 };
    click(w.command("PrintButton"));
    ASSERT_EQ(w.fake.questions.size(), 1);
    EXPECT_EQ(w.fake.questions[0].text,
        QStringLiteral("Os dados mudaram desde o último cálculo, e ainda faltam dados para "
                       "calcular de novo. Imprimir o último cálculo?"));
    EXPECT_EQ(w.fake.questions[0].answers,
        (QStringList { QStringLiteral("Usar o último cálculo"), QStringLiteral("Cancelar") }));
    EXPECT_FALSE(QFile::exists(path("printed.pdf")));
    EXPECT_EQ(w.fake.events.count(QStringLiteral("print Imprimir enlace")), 1);

    w.fake.answers = { 0 };
    click(w.command("PrintButton"));
    EXPECT_EQ(pageText(path("printed.pdf")), pageText(path("before.pdf")));
    EXPECT_EQ(w.fake.questions.size(), 2);
}

// The four buttons sit on the analysis page, and only there; each asks for its dialog.
TEST_F(Files, TheAnalysisPageHoldsTheFourButtons)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    QStringList captions;
    for (const char *name : { "SaveButton", "OpenButton", "PdfButton", "PrintButton" }) {
        QPushButton *button = w.command(name);
        EXPECT_TRUE(button->isVisibleTo(w.w())) << name;
        captions << button->text();
    }
    EXPECT_EQ(captions,
        (QStringList { QStringLiteral("Salvar…"), QStringLiteral("Abrir…"),
            QStringLiteral("Exportar PDF…"), QStringLiteral("Imprimir…") }));
    EXPECT_FALSE(
        control(w.w(), "TabSheet1")->findChild<QPushButton *>(QStringLiteral("SaveButton")));

    w.fake.chosenFile = path("button.enlace");
    click(w.command("SaveButton"));
    EXPECT_TRUE(QFile::exists(path("button.enlace")));
    w.fake.chosenFile = path("button.pdf");
    click(w.command("PdfButton"));
    EXPECT_GT(pdfPages(path("button.pdf")), 2);
    w.fake.chosenFile = QString();
    click(w.command("OpenButton"));
    click(w.command("PrintButton"));
    QStringList titles;
    for (const Platform::FileChoice &choice : w.fake.fileDialogs)
        titles << choice.title;
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Salvar enlace"), QStringLiteral("Exportar PDF"),
            QStringLiteral("Abrir enlace") }));
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(QLatin1Char('\n')).toStdString();
}

// After a file is opened or saved, "Salvar…" proposes that file, and "Exportar PDF…" its name as
// a PDF, in its folder; before, "enlace" in the documents folder.
TEST_F(Files, SavingProposesTheFileInUse)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    w.fake.chosenFile = QString();
    click(w.command("SaveButton"));
    ASSERT_EQ(w.fake.fileDialogs.size(), 1);
    EXPECT_EQ(w.fake.fileDialogs[0].suggestedName, QStringLiteral("enlace.enlace"));
    EXPECT_EQ(w.fake.fileDialogs[0].folder, QString());

    QDir(folder.path()).mkdir(QStringLiteral("links"));
    ASSERT_TRUE(w.form->saveLinkFile(path("links/torre.enlace")));
    Window other;
    ASSERT_TRUE(other.form->openLinkFile(path("links/torre.enlace")));
    other.calcular();
    other.fake.chosenFile = QString();
    click(other.command("SaveButton"));
    click(other.command("PdfButton"));
    ASSERT_EQ(other.fake.fileDialogs.size(), 2);
    EXPECT_EQ(other.fake.fileDialogs[0].suggestedName, QStringLiteral("torre.enlace"));
    EXPECT_EQ(other.fake.fileDialogs[0].folder, path("links"));
    EXPECT_EQ(other.fake.fileDialogs[1].suggestedName, QStringLiteral("torre.pdf"));
    EXPECT_EQ(other.fake.fileDialogs[1].folder, path("links"));
}

// The print dialog comes from a module loaded at the first "Imprimir…": the program's start does
// not load the toolkit's print library, and the module answers for this version of its interface.
TEST(PrintModule, LoadsAtItsFirstUseOnly)
{
    const auto printLibraryLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6PrintSupport");
    };
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "needs /proc/self/maps";
    EXPECT_FALSE(printLibraryLoaded());
    QLibrary module(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/lumo_print"));
    const auto print = reinterpret_cast<Platform::PrintFunction>(module.resolve("lumo_print"));
    ASSERT_TRUE(print) << module.errorString().toStdString();
    EXPECT_TRUE(printLibraryLoaded());
    Platform::PrintReport report;
    EXPECT_FALSE(print(Platform::printInterfaceVersion + 1, nullptr, QString(), {}, report));
}

TEST(CommandLine, NamesTheLinkFile)
{
    using App::Program;
    EXPECT_FALSE(Program::linkFileArgument({ QStringLiteral("lumo") }));
    EXPECT_FALSE(Program::linkFileArgument({ QStringLiteral("lumo"), QStringLiteral("-x") }));
    EXPECT_EQ(Program::linkFileArgument({ QStringLiteral("lumo"), QStringLiteral("a.enlace") }),
        QDir::current().absoluteFilePath(QStringLiteral("a.enlace")));
    EXPECT_EQ(Program::linkFileArgument({ QStringLiteral("lumo"), QStringLiteral("-x"),
                  QStringLiteral("/tmp/b.enlace") }),
        QStringLiteral("/tmp/b.enlace"));
}

// `lumo arquivo.enlace`: the calculator shows with the file's inputs.
TEST_F(Files, TheProgramOpensTheCalculatorWithTheFile)
{
    {
        Window w;
        typeCatalogueExample(w.w());
        ASSERT_TRUE(w.form->saveLinkFile(path("start.enlace")));
    }
    FakeServices fake;
    App::Program program(fake.services(),
        Platform::Site {
            QStringLiteral("www.lumo.example"), QUrl(QStringLiteral("http://www.lumo.example")) },
        [] { return QString(); });
    program.show();
    QStringList shown;
    QTimer::singleShot(0, &program.form5(), [&] {
        shown = QStringList { control<QLineEdit>(&program.form5(), "Edit3")->text(),
            control<QComboBox>(&program.form5(), "ComboBox2")->currentText(),
            program.form5().isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden") };
        program.form5().close();
    });
    program.openLinkCalculatorWith(path("start.enlace"));
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("100"), QStringLiteral("RGC213"), QStringLiteral("shown") }));
    EXPECT_TRUE(fake.errors.isEmpty());
}

} // namespace
