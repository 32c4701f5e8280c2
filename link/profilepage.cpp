#include "link/profilepage.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "link/ground/profile.h"
#include "link/ground/profiletable.h"
#include "link/ground/sites.h"
#include "link/profilechart.h"
#include "numtext/numtext.h"
#include "platform/elevation.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "platform/textarea.h"

#include "ui_profilepage.h"

namespace {

using Platform::fromStd;
using Platform::toStd;

const QString folderSetting = QStringLiteral("elevationFolder");

// The machine's elevation model as a trace reads it.
class ModelGround final : public Link::GroundModel
{
public:
    explicit ModelGround(Platform::ElevationModel &model)
        : m_model(model)
    { }

    std::variant<double, Link::GroundFailure> cellSizeM(
        const Link::Site &site, const std::atomic<bool> *abandoned) override
    {
        std::variant<double, Platform::GroundFailure> cell =
            m_model.cellSizeM({ site.latitudeDeg, site.longitudeDeg }, abandoned);
        if (const auto *failure = std::get_if<Platform::GroundFailure>(&cell))
            return failureOf(*failure);
        return std::get<double>(cell);
    }

    std::variant<std::vector<double>, Link::GroundFailure> heights(
        const std::vector<Link::PathPoint> &points, const std::atomic<bool> *abandoned) override
    {
        std::vector<Platform::GroundPoint> ground;
        ground.reserve(points.size());
        for (const Link::PathPoint &p : points)
            ground.push_back({ p.latitudeDeg, p.longitudeDeg });
        std::variant<std::vector<double>, Platform::GroundFailure> read =
            m_model.heights(ground, abandoned);
        if (const auto *failure = std::get_if<Platform::GroundFailure>(&read))
            return failureOf(*failure);
        return std::get<std::vector<double>>(std::move(read));
    }

private:
    static Link::GroundFailure failureOf(const Platform::GroundFailure &failure)
    {
        return { toStd(failure.message), failure.point };
    }

    Platform::ElevationModel &m_model;
};

} // namespace

TProfilePage::TProfilePage(QWidget *parent)
    : QWidget(parent)
{ }

TProfilePage::~TProfilePage()
{
    stopReading();
}

void TProfilePage::setWindow(Window window)
{
    m_window = std::move(window);
}

void TProfilePage::setVisible(bool visible)
{
    if (visible && !ui)
        build();
    QWidget::setVisible(visible);
    if (visible)
        refresh();
}

void TProfilePage::guarded(const std::function<void()> &handler)
{
    Platform::runGuarded(m_window.services.showError, handler);
}

void TProfilePage::build()
{
    ui = std::make_unique<Ui::TProfilePage>();
    ui->setupUi(this);
    ui->StaleNotice->hide();
    const auto handler = [this](void (TProfilePage::*member)()) {
        return [this, member] { guarded([this, member] { (this->*member)(); }); };
    };
    // A site changed during a read abandons it: its ground would be another path's.
    for (QLineEdit *box : { ui->LatitudeA, ui->LongitudeA, ui->LatitudeB, ui->LongitudeB }) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            guarded([this] {
                if (isReading()) {
                    stopReading();
                    ui->Status->clear();
                }
                showGeometry();
                showStale();
            });
        });
    }
    for (QLineEdit *box : { ui->AntennaHeightA, ui->AntennaHeightB })
        connect(box, &QLineEdit::textChanged, this, handler(&TProfilePage::showStale));
    connect(ui->Table, &QPlainTextEdit::textChanged, this, handler(&TProfilePage::showStale));
    connect(
        ui->Refraction, &QComboBox::currentIndexChanged, this, handler(&TProfilePage::showStale));
    connect(ui->UseModel, &QCheckBox::toggled, this, handler(&TProfilePage::showStale));
    connect(
        ui->UseDistanceButton, &QPushButton::clicked, this, handler(&TProfilePage::useDistance));
    connect(
        ui->ChooseFolderButton, &QPushButton::clicked, this, handler(&TProfilePage::chooseFolder));
    connect(ui->TraceButton, &QPushButton::clicked, this, handler(&TProfilePage::trace));
    connect(ui->Chart, &TChartView::opened, this, handler(&TProfilePage::openLargerChart));
    // The table takes what a link file keeps, checked where it is typed or pasted.
    ui->Table->setMaxLength(static_cast<int>(Link::tableMaxLength));
    connect(ui->Table, &Platform::TTextArea::refused, this,
        [this](const QString &why) { m_window.services.showError(why); });
    setInputs(m_inputs);
    showFolder();
}

// "Usar esta distância": the sites' distance typed into "Distância em KM", as the user would.
void TProfilePage::useDistance()
{
    const char separator = m_window.services.decimalSeparator();
    const std::variant<Link::TypedSites, Link::TypedError> sites =
        Link::readSites(inputs(), separator);
    if (const auto *error = std::get_if<Link::TypedError>(&sites))
        throw std::runtime_error(error->message);
    m_window.useDistance(fromStd(
        Link::distanceText(std::get<Link::TypedSites>(sites).geometry.distanceKm, separator)));
}

void TProfilePage::openLargerChart()
{
    if (!m_profile)
        return;
    auto *chart = new TProfileChart;
    chart->setProfile(
        m_profile->result, ui->Chart->separator(), ui->Chart->accessibleDescription());
    chart->setLegend(Link::ProfileLegend::Full);
    QDialog *window = largerChartWindow(
        this, QStringLiteral("Perfil do terreno"), chart, ui->Chart->accessibleDescription());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

Link::GroundInputs TProfilePage::inputs() const
{
    if (!ui)
        return m_inputs;
    Link::GroundInputs in;
    in.siteA = { toStd(ui->LatitudeA->text()), toStd(ui->LongitudeA->text()),
        toStd(ui->AntennaHeightA->text()) };
    in.siteB = { toStd(ui->LatitudeB->text()), toStd(ui->LongitudeB->text()),
        toStd(ui->AntennaHeightB->text()) };
    in.table = toStd(ui->Table->toPlainText());
    in.refraction = static_cast<Link::Refraction>(ui->Refraction->currentIndex());
    in.useModel = ui->UseModel->isChecked();
    return in;
}

void TProfilePage::setInputs(const Link::GroundInputs &in)
{
    stopReading();
    m_inputs = in;
    m_profile.reset();
    if (!ui)
        return;
    ui->Status->clear();
    ui->LatitudeA->setText(fromStd(in.siteA.latitude));
    ui->LongitudeA->setText(fromStd(in.siteA.longitude));
    ui->AntennaHeightA->setText(fromStd(in.siteA.antennaHeight));
    ui->LatitudeB->setText(fromStd(in.siteB.latitude));
    ui->LongitudeB->setText(fromStd(in.siteB.longitude));
    ui->AntennaHeightB->setText(fromStd(in.siteB.antennaHeight));
    ui->Table->setPlainText(fromStd(in.table));
    ui->Refraction->setCurrentIndex(static_cast<int>(in.refraction));
    ui->UseModel->setChecked(in.useModel);
    ui->Status->clear();
    showGeometry();
    showStale();
    showProfile();
}

void TProfilePage::chooseFolder()
{
    const QString chosen = m_window.services.chooseFile(
        { Platform::FileChoice::Kind::Folder, QStringLiteral("Pasta do modelo de elevação"), {}, {},
            {}, m_window.services.setting(folderSetting) });
    if (chosen.isEmpty())
        return;
    // A read of the folder before goes: its ground is not this folder's.
    if (isReading()) {
        stopReading();
        ui->Status->clear();
    }
    if (const std::optional<QString> failure = m_window.services.keepSetting(folderSetting, chosen))
        throw std::runtime_error(toStd(*failure));
    showFolder();
    showStale();
}

void TProfilePage::showFolder()
{
    const QString folder = m_window.services.setting(folderSetting);
    ui->ModelFolder->setText(folder.isEmpty()
            ? QStringLiteral("Nenhuma pasta de modelo escolhida.")
            : QStringLiteral("Modelo: ") + Platform::outsideText(folder));
}

// The distance and azimuths as the coordinates are typed, and whether the distance typed for the
// budget is the sites' one to 1 %. A box that cannot be read is named, with what it expects, as
// soon as it is typed.
void TProfilePage::showGeometry()
{
    if (!ui)
        return;
    const char separator = m_window.services.decimalSeparator();
    ui->DistanceWarning->clear();
    const Link::GroundInputs in = inputs();
    const std::variant<Link::TypedSites, Link::TypedError> sites = Link::readSites(in, separator);
    ui->UseDistanceButton->setEnabled(std::holds_alternative<Link::TypedSites>(sites));
    if (const auto *error = std::get_if<Link::TypedError>(&sites)) {
        // Until all four are typed, an empty box is no mistake.
        const std::pair<const std::string &, Link::Axis> boxes[] = {
            { in.siteA.latitude, Link::Axis::Latitude },
            { in.siteA.longitude, Link::Axis::Longitude },
            { in.siteB.latitude, Link::Axis::Latitude },
            { in.siteB.longitude, Link::Axis::Longitude },
        };
        const bool typedWrong =
            std::any_of(std::begin(boxes), std::end(boxes), [&](const auto &box) {
                return !box.first.empty()
                    && std::holds_alternative<Link::CoordinateError>(
                        Link::readCoordinate(box.first, box.second, separator));
            });
        ui->Geometry->setText(typedWrong
                ? fromStd(error->message) + u'.'
                : QStringLiteral("Digite as coordenadas dos dois locais."));
        return;
    }
    const Link::SitesGeometry &g = std::get<Link::TypedSites>(sites).geometry;
    ui->Geometry->setText(fromStd(Link::geometryText(g, separator)));
    const std::string typed = m_window.typedDistance ? m_window.typedDistance() : std::string();
    try {
        const double distance = NumText::strToFloat(typed, separator);
        if (g.distanceKm > 0 && std::fabs(distance - g.distanceKm) > 0.01 * g.distanceKm)
            ui->DistanceWarning->setText(QStringLiteral(
                "A distância digitada em \"Distância em KM\" (%1 km) difere em mais de "
                "1 % da distância entre os locais.")
                                             .arg(fromStd(typed)));
    } catch (const NumText::Error &) {
        // No distance typed yet: nothing to compare.
    }
}

void TProfilePage::refresh()
{
    showGeometry();
    showStale();
    showProfile();
}

Link::TraceRequest TProfilePage::request() const
{
    Link::TraceRequest r;
    r.inputs = inputs();
    r.frequencyText = m_window.typedFrequency ? m_window.typedFrequency() : std::string();
    r.distanceText = m_window.typedDistance ? m_window.typedDistance() : std::string();
    r.separator = m_window.services.decimalSeparator ? m_window.services.decimalSeparator() : ',';
    if (r.inputs.useModel && m_window.services.setting)
        r.folder = toStd(m_window.services.setting(folderSetting));
    return r;
}

bool TProfilePage::isStale() const
{
    return m_profile && !(m_profile->request == request());
}

bool TProfilePage::groundChanged() const
{
    if (!m_profile)
        return false;
    const Link::TraceRequest now = request();
    return !(m_profile->request.inputs == now.inputs && m_profile->request.folder == now.folder);
}

void TProfilePage::showStale()
{
    if (ui)
        ui->StaleNotice->setVisible(isStale());
}

// The verdict and the figures of the last profile. The loss line counts the obstacles against the
// last computation only when the profile was traced for it: same frequency, same distance.
void TProfilePage::showProfile()
{
    if (!ui)
        return;
    if (!m_profile) {
        ui->Verdict->clear();
        ui->Figures->clear();
        ui->Chart->setProfile(std::nullopt, m_window.services.decimalSeparator(), {});
        return;
    }
    const Link::ProfileResult &p = m_profile->result;
    std::optional<Link::Computation> computation =
        m_window.lastComputation ? m_window.lastComputation() : std::nullopt;
    std::string loss;
    if (computation && !Link::belongsTo(*m_profile, *computation)) {
        computation.reset();
        loss = "; o último cálculo é de outra frequência ou distância: calcule com as deste perfil "
               "para ver o nível com ela";
    }
    // The figures read as the computation's do, or as the profile was read without one.
    const char s = computation ? computation->separator : m_profile->request.separator;
    ui->Verdict->setText(fromStd(Link::verdictText(p.verdict)));
    ui->Figures->setText(fromStd("Pior ponto: " + Link::worstPointText(p, s)
        + "\nAlturas que livram 60 % da 1ª zona: " + Link::clearingHeightsText(p, s)
        + "\nÂngulo de elevação: " + Link::elevationText(p, s)
        + "\nPerda por obstáculos (Bullington): " + Link::obstacleLossText(p, computation, s)
        + loss));
    ui->Chart->setProfile(p, s,
        fromStd(
            Link::verdictText(p.verdict) + ". Pior ponto: " + Link::worstPointText(p, s) + "."));
}

// "Traçar perfil": what the page showed goes first, so that a trace refused leaves no verdict of
// an earlier one; what was typed is read (an error names the box); the ground is read on a thread
// of its own, and the page hears of it through its event loop.
void TProfilePage::trace()
{
    if (!ui)
        build();
    stopReading();
    m_profile.reset();
    ui->Status->clear();
    showStale();
    showProfile();

    const Link::TraceRequest now = request();
    std::variant<Link::TypedGround, Link::TypedError> typed = Link::readTypedGround(now);
    if (const auto *error = std::get_if<Link::TypedError>(&typed))
        throw std::runtime_error(error->message);

    const QString folder = fromStd(now.folder);
    const std::uint64_t read = ++m_read;
    // The table alone is traced at once: it needs no model, and takes milliseconds.
    if (folder.isEmpty()) {
        finishTrace(
            read, Link::traceProfile(now, std::get<Link::TypedGround>(typed), nullptr, nullptr));
        return;
    }
    if (folder != m_modelFolder) {
        m_model.reset();
        m_modelFolder = folder;
    }
    if (!m_model)
        m_model = std::make_shared<std::unique_ptr<Platform::ElevationModel>>();
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    m_abandoned = abandoned;
    ui->Status->setText(QStringLiteral("Lendo o modelo de elevação…"));
    ui->TraceButton->setEnabled(false);
    m_reader = std::thread([this, read, abandoned, model = m_model, folder, now,
                               openModel = m_window.services.openElevationModel,
                               typed = std::get<Link::TypedGround>(std::move(typed))] {
        std::optional<ModelGround> ground;
        const auto open = [&]() -> Link::GroundModel & {
            if (!*model)
                *model = openModel(folder);
            return ground.emplace(**model);
        };
        Link::TraceOutcome outcome;
        try {
            outcome = Link::traceProfile(now, typed, open, abandoned.get());
        } catch (const std::exception &error) {
            outcome = { std::nullopt, error.what(), false };
        }
        // Posted even when abandoned: the page drops it by its id.
        QMetaObject::invokeMethod(
            this,
            [this, read, outcome = std::move(outcome)]() mutable {
                guarded([&] { finishTrace(read, std::move(outcome)); });
            },
            Qt::QueuedConnection);
    });
}

// The result of the read of now; one of a read abandoned since is dropped.
void TProfilePage::finishTrace(std::uint64_t read, Link::TraceOutcome outcome)
{
    if (read != m_read || !ui)
        return;
    if (m_reader.joinable())
        m_reader.join();
    m_abandoned.reset();
    m_profile = std::move(outcome.profile);
    ui->Status->setText(fromStd(outcome.status));
    ui->TraceButton->setEnabled(true);
    showStale();
    showProfile();
    Q_EMIT traced();
}

// A profile being read is abandoned: its thread ends as soon as it looks (the model returns
// within a fifth of a second), and whatever it already posted is dropped by its id.
void TProfilePage::stopReading()
{
    ++m_read;
    if (m_abandoned)
        m_abandoned->store(true);
    if (m_reader.joinable())
        m_reader.join();
    m_abandoned.reset();
    if (ui)
        ui->TraceButton->setEnabled(true);
}
