// The link calculator's file commands: "Salvar…", "Abrir…", "Exportar PDF…" and "Imprimir…", their
// buttons on the analysis page and their keys. The PDF and the printout hold the last complete
// computation, with its working on the pages after the report; when the inputs have changed since,
// the user chooses to compute again first or to keep the last computation, and the two are never
// mixed.

#include <functional>
#include <utility>

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/paper/chartpainter.h"
#include "link/paper/linkreport.h"
#include "link/profilepage.h"
#include "link/reliabilitypanel.h"
#include "link/stationcontrols.h"
#include "link/workingpage.h"
#include "platform/combobox.h"
#include "platform/freshstate.h"
#include "platform/text.h"

#include "ui_Unit5.h"

namespace {

const QString fileFilter = QStringLiteral("Enlaces do lumo (*.enlace)");
const QString pdfFilter = QStringLiteral("Documentos PDF (*.pdf)");
const QString commandsHint =
    QStringLiteral("Calcule o enlace primeiro: a página traz o último cálculo completo.");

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

QString now()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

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
                QStringLiteral("Salva o relatório e a memória de cálculo num PDF A4"),
                &TForm5::ExportarPdf },
            { "PrintButton", QStringLiteral("Imprimir…"),
                QStringLiteral("Imprime as mesmas páginas (Ctrl+P)"), &TForm5::Imprimir },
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
        ui->TabSheet2->orderTabStops();
        m_pdfButton = ui->TabSheet2->findChild<QPushButton *>(QStringLiteral("PdfButton"));
        m_printButton = ui->TabSheet2->findChild<QPushButton *>(QStringLiteral("PrintButton"));
        showCommandsState();
    });
}

// "Exportar PDF…" and "Imprimir…" need a complete computation; until there is one, they are
// disabled and their hint says why.
void TForm5::showCommandsState()
{
    const std::pair<QPushButton *, QString> commands[] = {
        { m_pdfButton, QStringLiteral("Salva o relatório e a memória de cálculo num PDF A4") },
        { m_printButton, QStringLiteral("Imprime as mesmas páginas (Ctrl+P)") },
    };
    for (const auto &[button, tip] : commands) {
        if (!button)
            continue;
        button->setEnabled(m_computation.has_value());
        button->setToolTip(m_computation ? tip : commandsHint);
    }
}

Link::LinkFile TForm5::linkFile()
{
    if (!ui)
        build();
    return { m_services.decimalSeparator(), readInput(), ui->TabSheet3->inputs(),
        ui->TabSheet2->reliability()->inputs() };
}

bool TForm5::saveLinkFile(const QString &path)
{
    if (const std::optional<Link::FileError> error = Link::writeLinkFile(path, linkFile())) {
        m_services.showError(error->message);
        return false;
    }
    m_linkPath = path;
    return true;
}

// Every check comes before anything changes, so a bad file changes nothing. A good one is typed
// into the window as it was first built, so the same file always gives the same window.
bool TForm5::openLinkFile(const QString &path)
{
    if (!ui)
        build();
    const std::variant<Link::LinkFile, Link::FileError> read = Link::readLinkFile(path);
    if (const auto *error = std::get_if<Link::FileError>(&read)) {
        m_services.showError(error->message);
        return false;
    }
    m_fresh->restore();
    m_computation.reset();
    ui->TabSheet2->showHint();
    showCommandsState();
    ui->TabSheet4->refresh();
    const Link::LinkFile file =
        Link::withSeparator(std::get<Link::LinkFile>(read), m_services.decimalSeparator());
    putInputs(file);
    ui->TabSheet3->setInputs(file.ground);
    ui->TabSheet2->reliability()->setInputs(file.reliability);
    m_linkPath = path;
    return true;
}

// In the order the input chain opens the controls, each through its own change or click handler,
// so every step the chain takes for a typed input is taken here too.
void TForm5::putInputs(const Link::LinkFile &file)
{
    const auto enter = [](QLineEdit *box, const std::string &text) {
        if (box->text() != Platform::fromStd(text))
            box->setText(Platform::fromStd(text));
    };
    enter(ui->Edit1, file.inputs.distanceText);
    enter(ui->Edit2, file.inputs.frequencyText);
    Link::enterStation(m_stations[0], file.inputs.stationA);
    Link::enterStation(m_stations[1], file.inputs.stationB);
}

bool TForm5::exportPdf(const QString &path)
{
    if (!m_computation) {
        m_services.showMessage(commandsHint);
        return false;
    }
    return writePdf(path, { *m_computation, profileFor(*m_computation) });
}

bool TForm5::writePdf(const QString &path, const Shared &shared)
{
    if (const std::optional<Link::FileError> error =
            Link::writeReportPdf(path, reportPage(shared))) {
        m_services.showError(error->message);
        return false;
    }
    return true;
}

// The profile traced for the computation: with its frequency and its distance. None otherwise, so
// that a page never counts one link's obstacles against another's level.
const Link::TracedProfile *TForm5::profileFor(const Link::Computation &computation) const
{
    const std::optional<Link::TracedProfile> &profile = ui->TabSheet3->profile();
    return profile && Link::belongsTo(*profile, computation) ? &*profile : nullptr;
}

// The printed pages of a computation: the report, the profile traced for it, the year's figures
// as the analysis page works them out for it, and the working.
Link::ReportPage TForm5::reportPage(const Shared &shared) const
{
    const Link::Computation &computation = shared.computation;
    const std::optional<Link::TracedProfile> profile =
        shared.profile ? std::optional<Link::TracedProfile>(*shared.profile) : std::nullopt;
    Link::ReportPage page = Link::reportPageOf(
        computation, now(), profile, ui->TabSheet4->sectionsFor(computation, shared.profile));
    const TReliabilityPanel *reliability = ui->TabSheet2->reliability();
    page.drawChart = [analysis = computation.analysis, separator = computation.separator,
                         receiver = reliability->receiverAt(Link::weakerStation(
                             computation.analysis))](QPainter &painter, const QRectF &area) {
        Link::drawLevelChart(painter, area, analysis, separator, receiver);
    };
    page.reliability = Link::reliabilityPageOf(reliability->availabilityOf(computation.analysis),
        reliability->inputs().rainZone, reliability->rainError().isEmpty(), computation.separator);
    return page;
}

// The last computation, once the user has chosen what to do when the inputs have changed since:
// compute again first (a failure ends the command with its error), keep the last computation, or
// give up. Then the profile: it goes with the computation when it was traced for it from the
// page's ground as it is; traced from other ground, the user keeps it or leaves it out; traced
// for another frequency or distance, it can only be left out. None before the first complete
// computation.
std::optional<TForm5::Shared> TForm5::computationToShare(const QString &action)
{
    if (!m_computation) {
        m_services.showMessage(commandsHint);
        return std::nullopt;
    }
    const QString Action = action.left(1).toUpper() + action.mid(1);
    const QString cancel = QStringLiteral("Cancelar");
    if (changedSinceComputation()) {
        const QString again = QStringLiteral("Calcular de novo");
        const QString last = QStringLiteral("Usar o último cálculo");
        // "Calcular" is offered only when the input chain has reached it.
        const bool canCompute = ui->Button1->isEnabled();
        const QStringList answers =
            canCompute ? QStringList { again, last, cancel } : QStringList { last, cancel };
        const QString question = canCompute
            ? QStringLiteral(
                "Os dados mudaram desde o último cálculo. Calcular de novo antes de %1?")
                  .arg(action)
            : QStringLiteral("Os dados mudaram desde o último cálculo, e ainda faltam dados para "
                             "calcular de novo. %1 o último cálculo?")
                  .arg(Action);
        const int answer = m_services.ask({ question, answers });
        if (answer < 0 || answer >= answers.size() || answers[answer] == cancel)
            return std::nullopt;
        if (answers[answer] == again)
            Button1Click();
    }

    Shared shared { *m_computation, nullptr };
    const std::optional<Link::TracedProfile> &profile = ui->TabSheet3->profile();
    if (!profile && !ui->TabSheet3->isReading())
        return shared;
    const Link::TracedProfile *belonging = profileFor(shared.computation);
    if (belonging && !ui->TabSheet3->groundChanged() && !ui->TabSheet3->isReading()) {
        shared.profile = belonging;
        return shared;
    }
    const QString earlier = QStringLiteral("Com o perfil anterior");
    const QString without = QStringLiteral("Sem o perfil");
    QString question;
    if (ui->TabSheet3->isReading()) {
        question = QStringLiteral("O perfil do terreno ainda está sendo lido. %1 sem o perfil?");
    } else if (belonging) {
        question = QStringLiteral(
            "O perfil do terreno foi traçado antes de os locais, as alturas, a tabela, o k ou a "
            "pasta do modelo mudarem: o de agora sai depois de \"Traçar perfil\". %1 com o perfil "
            "anterior ou sem o perfil?");
    } else {
        question = QStringLiteral("O perfil do terreno foi traçado para outra frequência ou "
                                  "distância que as do cálculo. %1 sem o perfil?");
    }
    const QStringList answers = belonging && !ui->TabSheet3->isReading()
        ? QStringList { earlier, without, cancel }
        : QStringList { without, cancel };
    const int answer = m_services.ask({ question.arg(Action), answers });
    if (answer < 0 || answer >= answers.size() || answers[answer] == cancel)
        return std::nullopt;
    if (answers[answer] == earlier)
        shared.profile = belonging;
    return shared;
}

// The inputs as the boxes hold them now, read with the separator of now, are not those of the last
// computation. False when there is none.
bool TForm5::changedSinceComputation() const
{
    return m_computation
        && !(readInput() == m_computation->inputs
            && m_services.decimalSeparator() == m_computation->separator);
}

void TForm5::Salvar()
{
    const QFileInfo last(m_linkPath);
    const QString path = m_services.chooseFile({ Platform::FileChoice::Kind::Save,
        QStringLiteral("Salvar enlace"), fileFilter, Link::linkFileSuffix,
        m_linkPath.isEmpty() ? QStringLiteral("enlace.") + Link::linkFileSuffix : last.fileName(),
        m_linkPath.isEmpty() ? QString() : last.absolutePath() });
    if (!path.isEmpty())
        saveLinkFile(path);
}

void TForm5::Abrir()
{
    const QString path =
        m_services.chooseFile({ Platform::FileChoice::Kind::Open, QStringLiteral("Abrir enlace"),
            fileFilter, {}, {}, m_linkPath.isEmpty() ? QString() : QFileInfo(m_linkPath).path() });
    if (!path.isEmpty())
        openLinkFile(path);
}

void TForm5::ExportarPdf()
{
    const std::optional<Shared> shared = computationToShare(QStringLiteral("exportar"));
    if (!shared)
        return;
    const QFileInfo last(m_linkPath);
    const QString path = m_services.chooseFile({ Platform::FileChoice::Kind::Save,
        QStringLiteral("Exportar PDF"), pdfFilter, QStringLiteral("pdf"),
        m_linkPath.isEmpty() ? QStringLiteral("enlace.pdf")
                             : last.completeBaseName() + QStringLiteral(".pdf"),
        m_linkPath.isEmpty() ? QString() : last.absolutePath() });
    if (!path.isEmpty())
        writePdf(path, *shared);
}

void TForm5::Imprimir()
{
    const std::optional<Shared> shared = computationToShare(QStringLiteral("imprimir"));
    if (!shared)
        return;
    const Link::ReportPage page = reportPage(*shared);
    const Platform::PrintOutcome outcome = m_services.print(QStringLiteral("Imprimir enlace"),
        [&page](QPagedPaintDevice &device) { return Link::drawReportPage(device, page); });
    if (outcome.result == Platform::PrintResult::Failed)
        m_services.showError(outcome.failure);
}
