// The link calculator's file commands: a link typed, saved and opened into a fresh window comes
// back control for control; a bad file changes nothing; a file typed with the other separator is
// converted; the shortcuts; the PDF page holds the report as the window shows it; the command line.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractButton>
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
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/program.h"
#include "link/Unit5.h"
#include "link/io/linkreport.h"
#include "platform/gauge.h"
#include "platform/print.h"
#include "tests/support/fakeservices.h"
#include "tests/support/linkexample.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

// Every named control of the window: its kind of state, enabled, shown, and its text or tick.
QStringList stateOf(const QWidget *window)
{
    QStringList state;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QString value;
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            value = edit->text();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w))
            value = combo->currentText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else if (const auto *gauge = qobject_cast<const TGauge *>(w))
            value = QStringLiteral("%1 %2").arg(gauge->progress()).arg(gauge->colourName());
        state << QStringLiteral("%1 %2 %3 '%4'")
                     .arg(name,
                         w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                         w->isVisibleTo(window) ? QStringLiteral("shown")
                                                : QStringLiteral("hidden"),
                         value);
    }
    state.sort();
    return state;
}

// The lines of `actual` that `expected` lacks, and the other way round.
QStringList differences(const QStringList &actual, const QStringList &expected)
{
    QStringList out;
    for (const QString &line : actual) {
        if (!expected.contains(line))
            out << QStringLiteral("+ ") + line;
    }
    for (const QString &line : expected) {
        if (!actual.contains(line))
            out << QStringLiteral("- ") + line;
    }
    return out;
}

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
        auto *box = control<QLineEdit>(w(), name);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void tick(const char *name) { click(control(w(), name)); }
    void pick(const char *name, const char *item)
    {
        pickItem(control<QComboBox>(w(), name), QString::fromLatin1(item));
    }
    void calcular() { control<QPushButton>(w(), "Button1")->click(); }

    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

// 40 km at 5,8 GHz with typed attenuations: A 15 dBm, 25 dB/100 m; B 32 mW, 30 dB/100 m.
void typeOwnAttenuationExample(Window &w)
{
    w.type("Edit1", QStringLiteral("40"));
    w.type("Edit2", QStringLiteral("5,8"));
    w.tick("CheckBox2");
    w.type("Edit3", QStringLiteral("15"));
    w.type("Edit4", QStringLiteral("24"));
    w.type("Edit11", QStringLiteral("25"));
    w.type("Edit7", QStringLiteral("8"));
    w.tick("CheckBox4");
    w.type("Edit8", QStringLiteral("4"));
    w.tick("CheckBox5");
    w.type("Edit5", QStringLiteral("32"));
    w.type("Edit6", QStringLiteral("24"));
    w.type("Edit12", QStringLiteral("30"));
    w.type("Edit9", QStringLiteral("5"));
    w.tick("CheckBox7");
    w.type("Edit10", QStringLiteral("2"));
}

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

// Typed in the order the chain opens the inputs, saved, opened into a fresh window: every
// control alike, and after "Calcular" the same report.
TEST_P(RoundTrip, GivesTheSameWindow)
{
    Window typed;
    GetParam().type(typed);
    ASSERT_TRUE(typed.form->saveLinkFile(path("link.enlace")));

    Window opened;
    ASSERT_TRUE(opened.form->openLinkFile(path("link.enlace")));
    EXPECT_EQ(differences(stateOf(opened.w()), stateOf(typed.w())), QStringList());
    EXPECT_EQ(opened.fake.events, typed.fake.events);

    typed.calcular();
    opened.calcular();
    EXPECT_EQ(differences(stateOf(opened.w()), stateOf(typed.w())), QStringList());
    EXPECT_EQ(opened.fake.errors, typed.fake.errors);
}

INSTANTIATE_TEST_SUITE_P(Entries, RoundTrip,
    ::testing::Values(Entry { "nothingTyped", [](Window &) {} },
        Entry { "distanceOnly", [](Window &w) { w.type("Edit1", QStringLiteral("12,5")); } },
        Entry { "catalogueExample", [](Window &w) { typeCatalogueExample(w.w()); } },
        Entry { "ownAttenuationExample", typeOwnAttenuationExample },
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
    [](const auto &row) { return std::string(row.param.name); });

// Each kind of bad file: the message, and not one control changed.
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
    const auto with = [&good](const char *from, const char *to) {
        return QByteArray(good).replace(from, to);
    };
    struct Bad
    {
        const char *file;
        QByteArray bytes;
        const char *reason;
    };
    QByteArray huge = good;
    huge.append(QByteArray(Link::linkFileMaxBytes, ' '));
    const std::vector<Bad> bad {
        { "text.enlace", "Enlace de 5 km", "não é um enlace do lumo (não é um texto JSON válido)" },
        { "version.enlace", with("\"version\": 1", "\"version\": 7"),
            "é da versão 7 do formato de enlace, e este lumo lê a versão 1" },
        { "missing.enlace", with("\"antennaGain\": \"24\",", ""),
            "não traz o ganho da antena da estação A (\"antennaGain\")" },
        { "mistyped.enlace", with("\"sparkGapYes\": true", "\"sparkGapYes\": 1"),
            "traz a marca \"Sim\" do centelhador da estação A (\"sparkGapYes\") que não é true nem "
            "false" },
        { "long.enlace",
            with("\"distance\": \"5\"", "\"distance\": \"" + QByteArray(40000, '5') + "\""),
            "traz a distância em km (\"distance\") com 40000 caracteres, e a caixa aceita até "
            "32767" },
        { "huge.enlace", huge, "tem mais de 1 MiB, e um enlace do lumo tem poucos KiB" },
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
                              .arg(QString::fromLatin1(b.file), QString::fromUtf8(b.reason)) });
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
    EXPECT_EQ(file.distance, QStringLiteral("12,5"));
    EXPECT_EQ(file.frequency, QStringLiteral("2,4"));
    EXPECT_EQ(file.stationA.power, QStringLiteral("0,5"));
    EXPECT_EQ(file.stationA.cableModel, QStringLiteral("CF 1/2"));
    EXPECT_EQ(file.stationA.cableLength, QStringLiteral("1,5E1"));
    EXPECT_EQ(file.separator, QLatin1Char(','));
}

// Ctrl+S and Ctrl+O while a box of the calculator has the focus, through the file dialog; Ctrl+P
// through the print dialog. A cancelled dialog does nothing.
TEST_F(Files, ShortcutsSaveOpenAndPrint)
{
    Window w;
    typeCatalogueExample(w.w());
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
    EXPECT_EQ(differences(stateOf(other.w()), stateOf(w.w())), QStringList());

    int pages = 0;
    w.fake.printer = [&](const Platform::DrawPages &draw) {
        QPdfWriter writer(path("printed.pdf"));
        draw(writer);
        ++pages;
    };
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_GT(QFile(path("printed.pdf")).size(), 1000);
    EXPECT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(QLatin1Char('\n')).toStdString();
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)")
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), { pdf });
    process.waitForFinished(30000);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The page holds every input as typed and every cell of the report as the window shows it.
TEST_F(Files, ThePdfHoldsTheReportAsTheWindowShowsIt)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    ASSERT_TRUE(w.form->exportPdf(path("link.pdf")));
    EXPECT_EQ(pdfPages(path("link.pdf")), 1);
    const QString text = pdfText(path("link.pdf"));
    for (const char *cell : { "Label28", "Label29", "Label31", "Label30", "Label32", "Label33",
             "Label35", "Label36", "Label27", "Label37", "Label38", "Label39", "Label40", "Label41",
             "Label42", "Label43", "Label64", "Label66", "Label68" })
        EXPECT_TRUE(text.contains(control<QLabel>(w.w(), cell)->text()))
            << cell << " " << control<QLabel>(w.w(), cell)->text().toStdString();
    for (const char *figure : { "-114.02 DBm", "-4.94 DB", "-3.13 DB", "-0.50 DB", "-1,25 DB",
             "LMR400", "RGC213", "11 Mbps (-82 DBm)", "lumo", "Distância em KM:" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    EXPECT_TRUE(text.contains(control<TGauge>(w.w(), "Gauge1")->colourName()));
    // The analysis page's figures of the same link.
    for (const char *figure : { "A 39.06 dBm = 8.05 W", "B 40.87 dBm = 12.2 W", "as duas",
             "27.91 / 32.91 / 36.91 / 39.91", "curvatura da Terra 0.37 m, altura mínima 7.87 m",
             "124.24 km (altura 264.53 m)", "156.42 km (altura 401.95 m)",
             "10 dB a 5.00 km: 11 Mbps" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    EXPECT_TRUE(text.contains(QStringLiteral("Frequência em GHz:")));
    EXPECT_TRUE(text.contains(QStringLiteral("2,4")));

    QFile pdf(path("link.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.contains("/FontFile2")) << "the fonts are embedded";
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595")) << "A4";
}

// A page that cannot be drawn is an error in the user's words, and leaves no file behind: the
// PDF writer's device is already taken by another painter, or the folder does not exist.
TEST_F(Files, APdfThatCannotBeDrawnLeavesNoFile)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    const auto deviceTaken = [](QPagedPaintDevice &device, const Link::ReportPage &page) {
        QPainter other(&device);
        return Link::drawReportPage(device, page);
    };
    const std::optional<Link::FileError> error =
        Link::writeReportPdf(path("link.pdf"), w.form->reportPage(), deviceTaken);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message,
        QStringLiteral("O PDF não foi salvo em \"link.pdf\": a página não pôde ser desenhada. "
                       "Nada foi mudado no disco."));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());

    EXPECT_FALSE(w.form->exportPdf(path("missing/link.pdf")));
    EXPECT_EQ(w.fake.errors,
        QStringList { QStringLiteral("O PDF não foi salvo em \"link.pdf\": o lumo não pode "
                                     "escrever nessa pasta. Nada foi mudado no disco.") });
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

// A printer that cannot begin the job: "Imprimir…" says so, through the error display.
TEST_F(Files, APrinterThatCannotStartIsAnError)
{
    Window w;
    typeCatalogueExample(w.w());
    w.calcular();
    w.fake.printer = [&](const Platform::DrawPages &draw) {
        QPdfWriter unwritable(path("missing/printed.pdf"));
        draw(unwritable);
    };
    control<QTabWidget>(w.w(), "PageControl1")->setCurrentIndex(1);
    click(control(control(w.w(), "TabSheet2"), "PrintButton"));
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_EQ(w.fake.errors,
        QStringList { QStringLiteral("A impressão não pôde ser iniciada: a impressora escolhida "
                                     "não aceitou o trabalho. Nada foi impresso.") });
}

// The four buttons sit on the analysis page, and only there; each asks for its dialog.
TEST_F(Files, TheAnalysisPageHoldsTheFourButtons)
{
    Window w;
    typeCatalogueExample(w.w());
    control<QTabWidget>(w.w(), "PageControl1")->setCurrentIndex(1);
    QWidget *page = control(w.w(), "TabSheet2");
    QStringList captions;
    for (const char *name : { "SaveButton", "OpenButton", "PdfButton", "PrintButton" }) {
        auto *button = control<QPushButton>(page, name);
        EXPECT_TRUE(button->isVisibleTo(w.w())) << name;
        captions << button->text();
    }
    EXPECT_EQ(captions,
        (QStringList { QStringLiteral("Salvar…"), QStringLiteral("Abrir…"),
            QStringLiteral("Exportar PDF…"), QStringLiteral("Imprimir…") }));
    EXPECT_FALSE(
        control(w.w(), "TabSheet1")->findChild<QPushButton *>(QStringLiteral("SaveButton")));

    w.fake.chosenFile = path("button.enlace");
    click(control(page, "SaveButton"));
    EXPECT_TRUE(QFile::exists(path("button.enlace")));
    w.fake.chosenFile = path("button.pdf");
    click(control(page, "PdfButton"));
    EXPECT_EQ(pdfPages(path("button.pdf")), 1);
    w.fake.chosenFile = QString();
    click(control(page, "OpenButton"));
    click(control(page, "PrintButton"));
    QStringList titles;
    for (const Platform::FileChoice &choice : w.fake.fileDialogs)
        titles << choice.title;
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Salvar enlace"), QStringLiteral("Exportar PDF"),
            QStringLiteral("Abrir enlace") }));
    EXPECT_TRUE(w.fake.events.contains(QStringLiteral("print Imprimir enlace")));
    EXPECT_TRUE(w.fake.errors.isEmpty()) << w.fake.errors.join(QLatin1Char('\n')).toStdString();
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
    EXPECT_FALSE(print(Platform::printInterfaceVersion + 1, nullptr, QString(), {}));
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
