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

// What was typed, read: an error names the box and says what it expects.
struct Typed
{
    Link::Site a;
    Link::Site b;
    double antennaAM = 0;
    double antennaBM = 0;
    double frequencyGhz = 0;
    std::vector<Link::ProfileSample> table;
};

[[noreturn]] void refuse(const std::string &box, const std::string &why)
{
    throw std::runtime_error(box + ": " + why);
}

double coordinate(const std::string &text, Link::Axis axis, char separator, const std::string &box)
{
    const std::variant<double, Link::CoordinateError> read =
        Link::readCoordinate(text, axis, separator);
    if (const auto *error = std::get_if<Link::CoordinateError>(&read))
        refuse(box, error->reason);
    return std::get<double>(read);
}

// A number of metres or of GHz, at least 0 (above 0 when `positive`).
double quantity(const std::string &text, char separator, const std::string &box,
    const std::string &expected, bool positive)
{
    double value = 0;
    try {
        value = NumText::strToFloat(text, separator);
    } catch (const NumText::Error &) {
        refuse(box, "espera " + expected);
    }
    if (value < 0 || (positive && value <= 0))
        refuse(box, "espera " + expected);
    return value;
}

// The table's distances are checked against the sites' distance, so the sites come first.
Typed readTyped(const Link::GroundInputs &in, const std::string &frequency, char separator)
{
    Typed t;
    t.a = { coordinate(in.siteA.latitude, Link::Axis::Latitude, separator, "Latitude de A"),
        coordinate(in.siteA.longitude, Link::Axis::Longitude, separator, "Longitude de A") };
    t.b = { coordinate(in.siteB.latitude, Link::Axis::Latitude, separator, "Latitude de B"),
        coordinate(in.siteB.longitude, Link::Axis::Longitude, separator, "Longitude de B") };
    const std::string metres = std::string("um número de metros, como 10 ou 12") + separator + "5";
    t.antennaAM =
        quantity(in.siteA.antennaHeight, separator, "Altura da antena de A", metres, false);
    t.antennaBM =
        quantity(in.siteB.antennaHeight, separator, "Altura da antena de B", metres, false);
    t.frequencyGhz = quantity(frequency, separator, "Frequência em Ghz",
        std::string("a frequência dos rádios, como 2") + separator
            + "4, para traçar a 1ª zona de Fresnel",
        true);
    const double pathKm = Link::geometryOf(t.a, t.b).distanceKm;
    if (!(pathKm > 0))
        refuse("Locais", "os dois locais coincidem");
    if (!in.table.empty()) {
        std::variant<std::vector<Link::ProfileSample>, Link::TableError> table =
            Link::readProfileTable(in.table, separator, pathKm);
        if (const auto *error = std::get_if<Link::TableError>(&table))
            refuse("Tabela do terreno", error->reason);
        t.table = std::get<std::vector<Link::ProfileSample>>(std::move(table));
    }
    return t;
}

Link::TracedProfile profileOf(const Link::GroundInputs &in, const Typed &t,
    const Link::SitesGeometry &geometry, std::vector<Link::ProfileSample> samples,
    std::string source)
{
    Link::ProfileInput input;
    input.samples = std::move(samples);
    input.antennaAM = t.antennaAM;
    input.antennaBM = t.antennaBM;
    input.frequencyGhz = t.frequencyGhz;
    input.k = Link::refractionFactor(in.refraction);
    return { in, t.frequencyGhz, geometry, std::move(source), Link::analyseProfile(input) };
}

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

void TProfilePage::build()
{
    ui = std::make_unique<Ui::TProfilePage>();
    ui->setupUi(this);
    const auto guarded = [this](void (TProfilePage::*handler)()) {
        return [this, handler] {
            Platform::runGuarded(
                m_window.services.showError, [this, handler] { (this->*handler)(); });
        };
    };
    for (QLineEdit *box : { ui->LatitudeA, ui->LongitudeA, ui->LatitudeB, ui->LongitudeB })
        connect(box, &QLineEdit::textChanged, this, &TProfilePage::showGeometry);
    connect(ui->UseDistanceButton, &QPushButton::clicked, this, [this] {
        const std::string typed[] = { toStd(ui->LatitudeA->text()), toStd(ui->LongitudeA->text()),
            toStd(ui->LatitudeB->text()), toStd(ui->LongitudeB->text()) };
        const char separator = m_window.services.decimalSeparator();
        const auto read = [&](const std::string &text, Link::Axis axis) {
            return std::get<double>(Link::readCoordinate(text, axis, separator));
        };
        const Link::SitesGeometry g = Link::geometryOf(
            { read(typed[0], Link::Axis::Latitude), read(typed[1], Link::Axis::Longitude) },
            { read(typed[2], Link::Axis::Latitude), read(typed[3], Link::Axis::Longitude) });
        m_window.useDistance(fromStd(Link::distanceText(g.distanceKm, separator)));
    });
    connect(
        ui->ChooseFolderButton, &QPushButton::clicked, this, guarded(&TProfilePage::chooseFolder));
    connect(ui->TraceButton, &QPushButton::clicked, this, guarded(&TProfilePage::trace));
    // The table takes what a link file keeps, checked where it is typed or pasted.
    ui->Table->setMaxLength(static_cast<int>(Link::tableMaxLength));
    connect(ui->Table, &Platform::TTextArea::refused, this,
        [this](const QString &why) { m_window.services.showError(why); });
    connect(ui->Chart, &TChartView::opened, this, [this] {
        if (!m_profile)
            return;
        auto *chart = new TProfileChart;
        chart->setProfile(m_profile->result, ui->Chart->accessibleDescription());
        QDialog *window = largerChartWindow(this, QStringLiteral("Perfil do terreno"), chart);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    setInputs(m_inputs);
    showFolder();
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
    showProfile();
}

void TProfilePage::chooseFolder()
{
    const QString chosen = m_window.services.chooseFile(
        { Platform::FileChoice::Kind::Folder, QStringLiteral("Pasta do modelo de elevação"), {}, {},
            {}, m_window.services.setting(folderSetting) });
    if (chosen.isEmpty())
        return;
    if (const std::optional<QString> failure = m_window.services.keepSetting(folderSetting, chosen))
        throw std::runtime_error(toStd(*failure));
    showFolder();
}

void TProfilePage::showFolder()
{
    const QString folder = m_window.services.setting(folderSetting);
    ui->ModelFolder->setText(folder.isEmpty() ? QStringLiteral("Nenhuma pasta de modelo escolhida.")
                                              : QStringLiteral("Modelo: ") + folder);
}

// The distance and azimuths as the coordinates are typed, and whether the distance typed for the
// budget is the sites' one to 1 %.
void TProfilePage::showGeometry()
{
    if (!ui)
        return;
    const char separator = m_window.services.decimalSeparator();
    const std::variant<double, Link::CoordinateError> read[] = {
        Link::readCoordinate(toStd(ui->LatitudeA->text()), Link::Axis::Latitude, separator),
        Link::readCoordinate(toStd(ui->LongitudeA->text()), Link::Axis::Longitude, separator),
        Link::readCoordinate(toStd(ui->LatitudeB->text()), Link::Axis::Latitude, separator),
        Link::readCoordinate(toStd(ui->LongitudeB->text()), Link::Axis::Longitude, separator),
    };
    const bool complete = std::all_of(std::begin(read), std::end(read),
        [](const auto &r) { return std::holds_alternative<double>(r); });
    ui->UseDistanceButton->setEnabled(complete);
    ui->DistanceWarning->clear();
    if (!complete) {
        ui->Geometry->setText(QStringLiteral("Digite as coordenadas dos dois locais."));
        return;
    }
    const Link::SitesGeometry g =
        Link::geometryOf({ std::get<double>(read[0]), std::get<double>(read[1]) },
            { std::get<double>(read[2]), std::get<double>(read[3]) });
    ui->Geometry->setText(fromStd(Link::geometryText(g)));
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
    showProfile();
}

void TProfilePage::showProfile()
{
    if (!ui)
        return;
    if (!m_profile) {
        ui->Verdict->clear();
        ui->Figures->clear();
        ui->Chart->setProfile(std::nullopt, {});
        return;
    }
    const Link::ProfileResult &p = m_profile->result;
    const std::optional<Link::Computation> computation =
        m_window.lastComputation ? m_window.lastComputation() : std::nullopt;
    ui->Verdict->setText(fromStd(Link::verdictText(p.verdict)));
    ui->Figures->setText(
        fromStd("Pior ponto: " + Link::worstPointText(p) + "\nAlturas que livram 60 % da 1ª zona: "
            + Link::clearingHeightsText(p) + "\nÂngulo de elevação: " + Link::elevationText(p)
            + "\nPerda por obstáculos (Bullington): " + Link::obstacleLossText(p, computation)));
    ui->Chart->setProfile(p,
        fromStd(Link::verdictText(p.verdict) + ". Pior ponto: " + Link::worstPointText(p) + "."));
}

void TProfilePage::trace()
{
    if (!ui)
        build();
    const Link::GroundInputs in = inputs();
    const char separator = m_window.services.decimalSeparator();
    const Typed typed = readTyped(in, m_window.typedFrequency(), separator);
    const Link::SitesGeometry geometry = Link::geometryOf(typed.a, typed.b);
    const QString folder = m_window.services.setting(folderSetting);
    const bool fromModel = in.useModel && !folder.isEmpty();
    if (!fromModel && typed.table.empty())
        throw std::runtime_error("Para traçar o perfil, escolha a pasta de um modelo de elevação "
                                 "ou digite a tabela do terreno.");
    stopReading();
    if (!fromModel) {
        finishTrace(profileOf(in, typed, geometry,
                        Link::groundFromTable(typed.table, geometry.distanceKm), "tabela"),
            {});
        return;
    }

    // The model is read on a thread of its own; the page hears of it through its event loop.
    if (folder != m_modelFolder) {
        m_model.reset();
        m_modelFolder = folder;
    }
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    m_abandoned = abandoned;
    ui->Status->setText(QStringLiteral("Lendo o modelo de elevação…"));
    ui->TraceButton->setEnabled(false);
    m_reader =
        std::thread([this, abandoned, model = m_model, folder, in, typed, geometry]() mutable {
            std::optional<Link::TracedProfile> profile;
            QString status;
            try {
                if (!model)
                    model = Platform::openElevationModel(folder);
                const std::variant<double, Platform::GroundFailure> cell =
                    model->cellSizeM({ typed.a.latitudeDeg, typed.a.longitudeDeg });
                if (const auto *failure = std::get_if<Platform::GroundFailure>(&cell)) {
                    status = failure->message;
                } else {
                    const std::vector<Link::PathPoint> points =
                        Link::pointsAlong(typed.a, typed.b, std::get<double>(cell));
                    std::vector<Platform::GroundPoint> ground;
                    for (const Link::PathPoint &p : points)
                        ground.push_back({ p.latitudeDeg, p.longitudeDeg });
                    const std::variant<std::vector<double>, Platform::GroundFailure> heights =
                        model->heights(ground, abandoned.get());
                    if (const auto *gap = std::get_if<Platform::GroundFailure>(&heights)) {
                        status = gap->message;
                        if (gap->point && *gap->point < points.size())
                            status += QStringLiteral(" (o ponto a %1 km de A)")
                                          .arg(fromStd(
                                              NumText::str(points[*gap->point].distanceKm, 1, 2)));
                    } else {
                        std::vector<Link::ProfileSample> samples;
                        const std::vector<double> &h = std::get<std::vector<double>>(heights);
                        for (std::size_t i = 0; i < points.size(); ++i)
                            samples.push_back({ points[i].distanceKm, h[i], 0 });
                        const bool withTable = !typed.table.empty();
                        if (withTable)
                            samples = Link::groundWithTable(samples, typed.table);
                        profile = profileOf(in, typed, geometry, std::move(samples),
                            withTable ? "modelo de elevação e tabela" : "modelo de elevação");
                    }
                }
            } catch (const std::exception &error) {
                // No model reader on this machine: the typed table still gives a profile.
                status = QString::fromStdString(error.what());
                if (!typed.table.empty())
                    profile = profileOf(in, typed, geometry,
                        Link::groundFromTable(typed.table, geometry.distanceKm), "tabela");
            }
            if (abandoned->load())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, model, profile, status] {
                    m_model = model;
                    finishTrace(profile, status);
                },
                Qt::QueuedConnection);
        });
}

void TProfilePage::finishTrace(std::optional<Link::TracedProfile> profile, const QString &status)
{
    if (m_reader.joinable())
        m_reader.join();
    m_profile = std::move(profile);
    ui->Status->setText(status);
    ui->TraceButton->setEnabled(true);
    showProfile();
    Q_EMIT traced();
}

// A profile being read is abandoned: its thread ends as soon as it looks, and is waited for.
void TProfilePage::stopReading()
{
    if (m_abandoned)
        m_abandoned->store(true);
    if (m_reader.joinable())
        m_reader.join();
    m_abandoned.reset();
    if (ui)
        ui->TraceButton->setEnabled(true);
}
