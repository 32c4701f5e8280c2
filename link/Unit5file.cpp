#include <functional>
#include <utility>

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/io/chartpainter.h"
#include "link/io/linkfile.h"
#include "link/io/linkreport.h"
#include "link/model/analysistext.h"
#include "platform/combobox.h"
#include "platform/gauge.h"
#include "platform/text.h"

#include "ui_Unit5.h"

namespace {

const QString fileFilter = QStringLiteral("Enlaces do lumo (*.enlace)");
const QString pdfFilter = QStringLiteral("Documentos PDF (*.pdf)");

// Ticks a pair of boxes as the user would click them: the box to tick first (its handler unticks
// the partner), then a box still ticked that should not be.
void tickPair(QCheckBox *first, QCheckBox *second, bool firstTicked, bool secondTicked)
{
    if (firstTicked && !first->isChecked())
        first->setChecked(true);
    if (secondTicked && !second->isChecked())
        second->setChecked(true);
    if (!firstTicked && first->isChecked())
        first->setChecked(false);
    if (!secondTicked && second->isChecked())
        second->setChecked(false);
}

// A box whose text is already the file's is left alone, as a user would leave it.
void type(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

void type(Platform::TComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->enterText(text);
}

QString powerUnit(const Link::StationFile &station)
{
    if (station.milliwatts)
        return QStringLiteral("mW");
    if (station.dbm)
        return QStringLiteral("DBm");
    return QStringLiteral("nenhuma");
}

QString sparkGap(const Link::StationFile &station)
{
    if (station.sparkGapYes)
        return QStringLiteral("Sim");
    if (station.sparkGapNo)
        return QStringLiteral("Não");
    return QStringLiteral("não marcado");
}

// Runs `action` once, when the watched widget is first shown.
class OnFirstShow final : public QObject
{
public:
    OnFirstShow(QWidget *watched, std::function<void()> action)
        : QObject(watched)
        , m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_action) {
            watched->removeEventFilter(this);
            std::exchange(m_action, nullptr)();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void TForm5::setUpFileCommands()
{
    const auto shortcut = [this](QKeySequence::StandardKey key, void (TForm5::*handler)()) {
        auto *s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    shortcut(QKeySequence::Save, &TForm5::Salvar);
    shortcut(QKeySequence::Open, &TForm5::Abrir);
    shortcut(QKeySequence::Print, &TForm5::Imprimir);

    // The four buttons sit on the analysis page, built with it when it is first shown.
    new OnFirstShow(ui->TabSheet2, [this] {
        struct Command
        {
            const char *name;
            QString caption;
            QString tip;
            void (TForm5::*handler)();
        };
        const Command commands[] = {
            { "SaveButton", QStringLiteral("Salvar…"),
                QStringLiteral("Salva os dados do enlace num arquivo .enlace (Ctrl+S)"),
                &TForm5::Salvar },
            { "OpenButton", QStringLiteral("Abrir…"),
                QStringLiteral("Abre um arquivo .enlace (Ctrl+O)"), &TForm5::Abrir },
            { "PdfButton", QStringLiteral("Exportar PDF…"),
                QStringLiteral("Salva o enlace e seu relatório numa página A4 em PDF"),
                &TForm5::ExportarPdf },
            { "PrintButton", QStringLiteral("Imprimir…"),
                QStringLiteral("Imprime a mesma página (Ctrl+P)"), &TForm5::Imprimir },
        };
        QHBoxLayout *row = ui->TabSheet2->buttonRow();
        for (const Command &command : commands) {
            auto *button = new QPushButton(command.caption);
            button->setObjectName(QLatin1String(command.name));
            button->setToolTip(command.tip);
            button->setAutoDefault(false);
            row->addWidget(button);
            button->show(); // the page is being shown: no later showing would reach it
            connect(button, &QPushButton::clicked, this, [this, handler = command.handler] {
                guarded([this, handler] { (this->*handler)(); });
            });
        }
    });
}

int TForm5::maxTextLength() const
{
    int most = ui->ComboBox1->lineEdit()->maxLength();
    most = std::min(most, ui->ComboBox2->lineEdit()->maxLength());
    for (const QLineEdit *box : { ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6,
             ui->Edit7, ui->Edit8, ui->Edit9, ui->Edit10, ui->Edit11, ui->Edit12 })
        most = std::min(most, box->maxLength());
    return most;
}

Link::LinkFile TForm5::linkFile()
{
    if (!ui)
        build();
    Link::LinkFile file;
    file.separator = QLatin1Char(m_services.decimalSeparator());
    file.distance = ui->Edit1->text();
    file.frequency = ui->Edit2->text();
    const auto station = [](QLineEdit *power, QCheckBox *milliwatts, QCheckBox *dbm,
                             QLineEdit *gain, QComboBox *model, QLineEdit *ownAttenuation,
                             QLineEdit *length, QCheckBox *yes, QCheckBox *no,
                             QLineEdit *connectors) {
        return Link::StationFile { power->text(), milliwatts->isChecked(), dbm->isChecked(),
            gain->text(), model->currentText(), ownAttenuation->text(), length->text(),
            yes->isChecked(), no->isChecked(), connectors->text() };
    };
    file.stationA = station(ui->Edit3, ui->CheckBox1, ui->CheckBox2, ui->Edit4, ui->ComboBox1,
        ui->Edit11, ui->Edit7, ui->CheckBox3, ui->CheckBox4, ui->Edit8);
    file.stationB = station(ui->Edit5, ui->CheckBox5, ui->CheckBox6, ui->Edit6, ui->ComboBox2,
        ui->Edit12, ui->Edit9, ui->CheckBox7, ui->CheckBox8, ui->Edit10);
    return file;
}

bool TForm5::saveLinkFile(const QString &path)
{
    if (const std::optional<Link::FileError> error =
            Link::writeLinkFile(path, toJson(linkFile()))) {
        m_services.showError(error->message);
        return false;
    }
    return true;
}

// Every check comes before the first input is put in, so a bad file changes nothing.
bool TForm5::openLinkFile(const QString &path)
{
    if (!ui)
        build();
    const std::variant<Link::LinkFile, Link::FileError> read =
        Link::readLinkFile(path, maxTextLength());
    if (const auto *error = std::get_if<Link::FileError>(&read)) {
        m_services.showError(error->message);
        return false;
    }
    putInputs(Link::withSeparator(
        std::get<Link::LinkFile>(read), QLatin1Char(m_services.decimalSeparator())));
    return true;
}

// In the order the input chain opens the controls, each through its own change or click handler,
// so every step the chain takes for a typed input is taken here too.
void TForm5::putInputs(const Link::LinkFile &file)
{
    const Link::StationFile &a = file.stationA;
    const Link::StationFile &b = file.stationB;
    type(ui->Edit1, file.distance);
    type(ui->Edit2, file.frequency);
    tickPair(ui->CheckBox1, ui->CheckBox2, a.milliwatts, a.dbm);
    type(ui->Edit3, a.power);
    type(ui->Edit4, a.antennaGain);
    type(ui->ComboBox1, a.cableModel);
    type(ui->Edit11, a.ownAttenuation);
    type(ui->Edit7, a.cableLength);
    tickPair(ui->CheckBox3, ui->CheckBox4, a.sparkGapYes, a.sparkGapNo);
    type(ui->Edit8, a.connectors);
    tickPair(ui->CheckBox5, ui->CheckBox6, b.milliwatts, b.dbm);
    type(ui->Edit5, b.power);
    type(ui->Edit6, b.antennaGain);
    type(ui->ComboBox2, b.cableModel);
    type(ui->Edit12, b.ownAttenuation);
    type(ui->Edit9, b.cableLength);
    tickPair(ui->CheckBox7, ui->CheckBox8, b.sparkGapYes, b.sparkGapNo);
    type(ui->Edit10, b.connectors);
}

Link::ReportPage TForm5::reportPage()
{
    const Link::LinkFile file = linkFile();
    Link::ReportPage page;
    page.date = QLocale(QLocale::Portuguese, QLocale::Brazil)
                    .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
    page.distance = file.distance;
    page.frequency = file.frequency;
    const Link::StationFile &a = file.stationA;
    const Link::StationFile &b = file.stationB;
    page.inputs = {
        { QStringLiteral("Potência:"), a.power, b.power },
        { QStringLiteral("Unidade da potência:"), powerUnit(a), powerUnit(b) },
        { QStringLiteral("Antena DBi:"), a.antennaGain, b.antennaGain },
        { QStringLiteral("Modelo do cabo:"), a.cableModel, b.cableModel },
        { QStringLiteral("Atenuação (DB/100m):"), a.ownAttenuation, b.ownAttenuation },
        { QStringLiteral("Distancia cabo em metros:"), a.cableLength, b.cableLength },
        { QStringLiteral("Usa Centelhador?"), sparkGap(a), sparkGap(b) },
        { QStringLiteral("Total Conectores:"), a.connectors, b.connectors },
    };
    const auto row = [](const QLabel *caption, const QLabel *cellA, const QLabel *cellB) {
        return Link::ReportRow { caption->text().trimmed(), cellA->text(), cellB->text() };
    };
    page.stations = {
        row(ui->Label44, ui->Label28, ui->Label27),
        row(ui->Label46, ui->Label29, ui->Label37),
        row(ui->Label48, ui->Label31, ui->Label38),
        row(ui->Label52, ui->Label30, ui->Label39),
        row(ui->Label53, ui->Label32, ui->Label40),
        row(ui->Label54, ui->Label33, ui->Label41),
        row(ui->Label55, ui->Label35, ui->Label42),
        row(ui->Label56, ui->Label36, ui->Label43),
    };
    page.link = {
        { ui->Label63->text().trimmed(), ui->Label64->text(), {} },
        { ui->Label65->text().trimmed(), ui->Label66->text(), {} },
        { ui->Label67->text().trimmed(), ui->Label68->text(), {} },
    };
    page.marginColour = ui->Gauge1->foreColor();
    page.marginColourName = ui->Gauge1->colourName();
    page.gaugeProgress = ui->Gauge1->progress();
    page.gaugeMaximum = ui->Gauge1->maximum();
    page.rate = ui->Label72->text().trimmed() + QLatin1Char(' ') + ui->Label93->text().trimmed();
    if (const std::optional<Link::LinkAnalysis> &analysis = ui->TabSheet2->analysis()) {
        for (const std::string &line : Link::analysisLines(*analysis))
            page.analysis << Platform::fromStd(line);
        page.drawChart = [analysis = *analysis](QPainter &painter, const QRectF &area) {
            Link::drawLevelChart(painter, area, analysis);
        };
    }
    return page;
}

bool TForm5::exportPdf(const QString &path)
{
    if (const std::optional<Link::FileError> error = Link::writeReportPdf(path, reportPage())) {
        m_services.showError(error->message);
        return false;
    }
    return true;
}

void TForm5::Salvar()
{
    const QString path =
        m_services.chooseFile({ Platform::FileChoice::Kind::Save, QStringLiteral("Salvar enlace"),
            fileFilter, Link::linkFileSuffix, QStringLiteral("enlace.") + Link::linkFileSuffix });
    if (!path.isEmpty())
        saveLinkFile(path);
}

void TForm5::Abrir()
{
    const QString path = m_services.chooseFile(
        { Platform::FileChoice::Kind::Open, QStringLiteral("Abrir enlace"), fileFilter, {}, {} });
    if (!path.isEmpty())
        openLinkFile(path);
}

void TForm5::ExportarPdf()
{
    const QString path =
        m_services.chooseFile({ Platform::FileChoice::Kind::Save, QStringLiteral("Exportar PDF"),
            pdfFilter, QStringLiteral("pdf"), QStringLiteral("enlace.pdf") });
    if (!path.isEmpty())
        exportPdf(path);
}

void TForm5::Imprimir()
{
    const Link::ReportPage page = reportPage();
    // The dialog draws before it returns; a cancelled one draws nothing and says nothing.
    bool started = true;
    m_services.print(
        QStringLiteral("Imprimir enlace"), [page, &started](QPagedPaintDevice &device) {
            started = Link::drawReportPage(device, page);
        });
    if (!started)
        m_services.showError(
            QStringLiteral("A impressão não pôde ser iniciada: a impressora escolhida não "
                           "aceitou o trabalho. Nada foi impresso."));
}
