#include "link/reliabilitypanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "link/format/receiverformat.h"
#include "link/model/analysistext.h"
#include "link/model/availabilitytext.h"
#include "link/model/receivers.h"
#include "link/paper/bandcolour.h"
#include "link/receiverdialog.h"
#include "platform/text.h"

#include "ui_reliabilitypanel.h"

namespace {

using Platform::fromStd;
using Platform::toStd;

const QString receiversSetting = QStringLiteral("receptores");
// Where saved receivers that could not be read are kept, rather than written over.
const QString unreadableReceiversSetting = QStringLiteral("receptores-ilegiveis");
const QString customItem = QStringLiteral("Personalizado…");
const QString typedZoneItem = QStringLiteral("digitada");

constexpr std::array<Link::Terrain, 3> terrains { Link::Terrain::Smooth, Link::Terrain::Average,
    Link::Terrain::Mountainous };
constexpr std::array<Link::Climate, 3> climates { Link::Climate::HotHumid, Link::Climate::Temperate,
    Link::Climate::Dry };
constexpr std::array<Link::Polarization, 2> polarizations { Link::Polarization::Vertical,
    Link::Polarization::Horizontal };

template <typename Choice, std::size_t N>
int indexOf(const std::array<Choice, N> &choices, Choice choice)
{
    return static_cast<int>(std::find(choices.begin(), choices.end(), choice) - choices.begin());
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TReliabilityPanel::TReliabilityPanel(QWidget *parent)
    : QWidget(parent)
{ }

TReliabilityPanel::~TReliabilityPanel() = default;

void TReliabilityPanel::setServices(const Platform::Services &services)
{
    m_services = services;
}

void TReliabilityPanel::setVisible(bool visible)
{
    if (visible && !ui)
        build();
    QWidget::setVisible(visible);
}

std::vector<QWidget *> TReliabilityPanel::tabStops()
{
    if (!ui)
        build();
    return { ui->ReceiverA, ui->ReceiverB, ui->Terrain, ui->Climate, ui->Polarization, ui->RainZone,
        ui->RainRate, ui->AvailabilityAtB, ui->AvailabilityAtA };
}

char TReliabilityPanel::separator() const
{
    return m_services.decimalSeparator ? m_services.decimalSeparator() : ',';
}

void TReliabilityPanel::build()
{
    loadSavedReceivers();
    ui = std::make_unique<Ui::TReliabilityPanel>();
    ui->setupUi(this);
    // Names come from link files and the settings, written by others: never markup.
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
    for (const Link::Terrain t : terrains)
        ui->Terrain->addItem(fromStd(Link::terrainText(t)));
    for (const Link::Climate c : climates)
        ui->Climate->addItem(fromStd(Link::climateText(c)));
    for (const Link::Polarization p : polarizations)
        ui->Polarization->addItem(fromStd(Link::polarizationText(p)));
    for (const Link::RainZone &zone : Link::rainZones())
        ui->RainZone->addItem(
            QStringLiteral("%1 (%2 mm/h)").arg(fromStd(zone.name)).arg(zone.rainRateMmH),
            fromStd(zone.name));
    ui->RainZone->addItem(typedZoneItem);
    fillChoices();

    // What each input means, in a student's words: the tooltip and what a screen reader reads.
    const std::array<std::pair<QWidget *, std::string>, 7> help { {
        { ui->ReceiverA, Link::receiverHelp() },
        { ui->ReceiverB, Link::receiverHelp() },
        { ui->Terrain, Link::terrainHelp() },
        { ui->Climate, Link::climateHelp() },
        { ui->Polarization, Link::polarizationHelp() },
        { ui->RainZone, Link::rainHelp(separator()) },
        { ui->RainRate, Link::rainHelp(separator()) },
    } };
    for (const auto &[control, text] : help) {
        control->setToolTip(fromStd(text));
        control->setAccessibleDescription(fromStd(text));
    }
    // The rate's name with the separator it is typed with: "R0,01" or "R0.01".
    ui->RainRateCaption->setText(
        QStringLiteral("Chuva %1 (mm/h):").arg(fromStd(Link::rainRateName(separator()))));
    const std::array<std::pair<QLabel *, QWidget *>, 7> captions { {
        { ui->ReceiverACaption, ui->ReceiverA },
        { ui->ReceiverBCaption, ui->ReceiverB },
        { ui->TerrainCaption, ui->Terrain },
        { ui->ClimateCaption, ui->Climate },
        { ui->PolarizationCaption, ui->Polarization },
        { ui->RainZoneCaption, ui->RainZone },
        { ui->RainRateCaption, ui->RainRate },
    } };
    for (const auto &[caption, control] : captions) {
        caption->setBuddy(control);
        control->setAccessibleName(caption->text().chopped(1));
    }
    ui->StandardNote->setText(fromStd(Link::standardReceiversLine()));
    ui->ModelsNote->setText(fromStd(Link::modelsLine()));
    ui->RainError->setStyleSheet(QStringLiteral("color: #a00000"));
    for (QTableWidget *table : { ui->AvailabilityAtB, ui->AvailabilityAtA }) {
        table->setColumnCount(static_cast<int>(Link::availabilityColumns.size()));
        QStringList headers;
        for (const char *column : Link::availabilityColumns)
            headers << QString::fromUtf8(column);
        table->setHorizontalHeaderLabels(headers);
        QHeaderView *header = table->horizontalHeader();
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The causes, the longest column, take the width the others leave and wrap in it: the
        // rate stays in sight while a row is read to its end.
        header->setSectionResizeMode(header->count() - 1, QHeaderView::Stretch);
        table->setWordWrap(true);
        table->setTextElideMode(Qt::ElideNone);
        connect(header, &QHeaderView::sectionResized, table, [table] { fitTable(table); });
        // Tab leaves the table; the arrows walk its cells.
        table->setTabKeyNavigation(false);
    }

    connect(ui->ReceiverA, &QComboBox::activated, this,
        [this](int index) { ReceiverChange('A', index); });
    connect(ui->ReceiverB, &QComboBox::activated, this,
        [this](int index) { ReceiverChange('B', index); });
    connect(ui->Terrain, &QComboBox::activated, this, &TReliabilityPanel::TerrainChange);
    connect(ui->Climate, &QComboBox::activated, this, &TReliabilityPanel::ClimateChange);
    connect(ui->Polarization, &QComboBox::activated, this, &TReliabilityPanel::PolarizationChange);
    connect(ui->RainZone, &QComboBox::activated, this, &TReliabilityPanel::RainZoneChange);
    connect(ui->RainRate, &QLineEdit::textEdited, this, &TReliabilityPanel::RainRateChange);
    showInputs();
    refresh();
}

// The receivers offered at each station: the standard ones, the user's own, then "Personalizado…".
void TReliabilityPanel::fillChoices()
{
    for (QComboBox *box : { ui->ReceiverA, ui->ReceiverB }) {
        box->clear();
        for (const Link::Receiver &r : Link::standardReceivers())
            box->addItem(fromStd(r.name), fromStd(r.name));
        for (const Link::Receiver &r : m_custom)
            box->addItem(fromStd(r.name), fromStd(r.name));
        box->addItem(customItem);
    }
}

QComboBox *TReliabilityPanel::receiverBox(char station) const
{
    return station == 'A' ? ui->ReceiverA : ui->ReceiverB;
}

void TReliabilityPanel::showInputs()
{
    for (const char station : { 'A', 'B' }) {
        QComboBox *box = receiverBox(station);
        box->setCurrentIndex(box->findData(fromStd(receiverAt(station).name)));
    }
    ui->Terrain->setCurrentIndex(indexOf(terrains, m_inputs.terrain));
    ui->Climate->setCurrentIndex(indexOf(climates, m_inputs.climate));
    ui->Polarization->setCurrentIndex(indexOf(polarizations, m_inputs.polarization));
    const int zone = ui->RainZone->findData(fromStd(m_inputs.rainZone));
    ui->RainZone->setCurrentIndex(
        m_inputs.rainZone.empty() || zone < 0 ? ui->RainZone->count() - 1 : zone);
    ui->RainRate->setText(fromStd(m_inputs.rainRateText));
}

Link::ReliabilityInputs TReliabilityPanel::inputs() const
{
    Link::ReliabilityInputs inputs = m_inputs;
    inputs.receiverA = receiverAt('A').name;
    inputs.receiverB = receiverAt('B').name;
    inputs.customReceivers.clear();
    for (const char station : { 'A', 'B' }) {
        const Link::Receiver &r = receiverAt(station);
        if (Link::isStandardReceiverName(r.name))
            continue;
        if (inputs.customReceivers.empty() || inputs.customReceivers.front() != r)
            inputs.customReceivers.push_back(r);
    }
    return inputs;
}

// A link's receiver that has the name of one already offered but other rates is offered beside it
// under a name of its own, and the user is told: neither is lost, and the user's own is never
// changed by a file.
void TReliabilityPanel::setInputs(const Link::ReliabilityInputs &inputs)
{
    loadSavedReceivers();
    m_inputs = inputs;
    const std::vector<std::pair<std::string, std::string>> renamed =
        Link::joinCustomReceivers(m_custom, m_inputs);
    m_inputs.customReceivers.clear();
    if (!renamed.empty() && m_services.showMessage) {
        QStringList lines;
        for (const auto &[before, after] : renamed)
            lines << QStringLiteral("O enlace traz o receptor %1 com taxas diferentes das do "
                                    "receptor %1 que já está na lista; o do enlace aparece como "
                                    "%2.")
                         .arg(Platform::quoted(fromStd(before)), Platform::quoted(fromStd(after)));
        m_services.showMessage(lines.join(QLatin1Char(' ')));
    }
    if (ui) {
        fillChoices();
        showInputs();
        refresh();
    }
}

const Link::Receiver &TReliabilityPanel::receiverAt(char station) const
{
    const std::string &name = station == 'A' ? m_inputs.receiverA : m_inputs.receiverB;
    const Link::Receiver *r = Link::findReceiver(name, m_custom);
    return r ? *r : Link::standardReceivers().front();
}

void TReliabilityPanel::showAnalysis(
    const std::optional<Link::LinkAnalysis> &analysis, char separator)
{
    m_analysis = analysis;
    m_separator = separator;
    refresh();
}

QString TReliabilityPanel::rainError() const
{
    const auto rate = Link::rainRateOf(m_inputs, separator());
    const auto *error = std::get_if<Link::RainRateError>(&rate);
    return error ? fromStd(error->reason) : QString();
}

std::optional<Link::LinkAvailability> TReliabilityPanel::availability() const
{
    if (!m_analysis)
        return std::nullopt;
    return availabilityOf(*m_analysis);
}

Link::LinkAvailability TReliabilityPanel::availabilityOf(const Link::LinkAnalysis &analysis) const
{
    const auto rate = Link::rainRateOf(m_inputs, separator());
    const double *mmH = std::get_if<double>(&rate);
    // Without a rain rate the margins and the reach still stand; the year's figures do not.
    Link::LinkAvailability a = Link::linkAvailability(
        analysis, receiverAt('A'), receiverAt('B'), Link::weatherOf(m_inputs, mmH ? *mmH : 0));
    if (!mmH) {
        a.rain.reset();
        for (Link::DirectionAvailability *d : { &a.atB, &a.atA }) {
            d->fastestFourNines = -1;
            for (Link::RateAvailability &r : d->rates) {
                r.rain.reset();
                r.outage.reset();
                r.availability.reset();
                r.outageMinutes.reset();
                r.multipathPart.reset();
                r.rainPart.reset();
            }
        }
    }
    return a;
}

void TReliabilityPanel::ReceiverChange(char station, int index)
{
    QComboBox *box = receiverBox(station);
    if (index == box->count() - 1) {
        box->setCurrentIndex(box->findData(fromStd(receiverAt(station).name)));
        chooseCustom(station);
        return;
    }
    (station == 'A' ? m_inputs.receiverA : m_inputs.receiverB) =
        toStd(box->itemData(index).toString());
    refresh();
    Q_EMIT changed();
}

void TReliabilityPanel::TerrainChange(int index)
{
    m_inputs.terrain = terrains.at(static_cast<std::size_t>(index));
    refresh();
    Q_EMIT changed();
}

void TReliabilityPanel::ClimateChange(int index)
{
    m_inputs.climate = climates.at(static_cast<std::size_t>(index));
    refresh();
    Q_EMIT changed();
}

void TReliabilityPanel::PolarizationChange(int index)
{
    m_inputs.polarization = polarizations.at(static_cast<std::size_t>(index));
    refresh();
    Q_EMIT changed();
}

// A zone puts its rate in the box; "digitada" leaves the box as it is, to type in.
void TReliabilityPanel::RainZoneChange(int index)
{
    if (index == ui->RainZone->count() - 1) {
        m_inputs.rainZone.clear();
        ui->RainRate->setFocus();
    } else {
        m_inputs.rainZone = toStd(ui->RainZone->itemData(index).toString());
        const std::optional<double> rate = Link::rainZoneRate(m_inputs.rainZone);
        m_inputs.rainRateText = toStd(QString::number(rate.value_or(0)));
        ui->RainRate->setText(fromStd(m_inputs.rainRateText));
    }
    refresh();
    Q_EMIT changed();
}

// A rate typed is no zone's.
void TReliabilityPanel::RainRateChange(const QString &text)
{
    m_inputs.rainRateText = toStd(text);
    m_inputs.rainZone.clear();
    ui->RainZone->setCurrentIndex(ui->RainZone->count() - 1);
    refresh();
    Q_EMIT changed();
}

void TReliabilityPanel::chooseCustom(char station)
{
    if (!m_dialog) {
        m_dialog = new TReceiverDialog(separator(), this);
        connect(m_dialog, &QDialog::accepted, this, [this] { keepCustom(m_dialogStation); });
    }
    m_dialogStation = station;
    const Link::Receiver &current = receiverAt(station);
    m_dialog->start(Link::isStandardReceiverName(current.name)
            ? std::nullopt
            : std::optional<Link::Receiver>(current));
    m_dialog->open();
}

// The receiver typed joins the user's own (one of the same name is replaced), is kept in the
// settings, and is the station's. Saved receivers that cannot be read are not written over: they
// are kept under a key of their own first, and the user is told where.
void TReliabilityPanel::keepCustom(char station)
{
    const Link::Receiver receiver = m_dialog->receiver();
    std::vector<Link::Receiver> saved;
    bool keep = m_services.setting && m_services.keepSetting && m_services.keepSettingJson;
    if (keep) {
        const QString text = m_services.setting(receiversSetting);
        const auto read = Link::parseCustomReceivers(toStd(text));
        if (const auto *list = std::get_if<std::vector<Link::Receiver>>(&read))
            saved = *list;
        else if (!text.isEmpty())
            keep = keepUnreadable(text);
    }
    for (std::vector<Link::Receiver> *list : { &saved, &m_custom }) {
        const auto same = std::find_if(list->begin(), list->end(),
            [&receiver](const Link::Receiver &r) { return r.name == receiver.name; });
        if (same != list->end())
            *same = receiver;
        else
            list->push_back(receiver);
    }
    (station == 'A' ? m_inputs.receiverA : m_inputs.receiverB) = receiver.name;
    fillChoices();
    showInputs();
    refresh();
    Q_EMIT changed();
    if (keep) {
        const std::optional<QString> failure =
            m_services.keepSettingJson(receiversSetting, fromStd(Link::customReceiversJson(saved)));
        if (failure && m_services.showError)
            m_services.showError(*failure);
    }
}

// Keeps the text of saved receivers that cannot be read under a free key of its own; false, with
// the cause said, when it could not be.
bool TReliabilityPanel::keepUnreadable(const QString &text)
{
    QString key = unreadableReceiversSetting;
    for (int n = 2; !m_services.setting(key).isEmpty(); ++n)
        key = QStringLiteral("%1-%2").arg(unreadableReceiversSetting).arg(n);
    if (const std::optional<QString> failure = m_services.keepSetting(key, text)) {
        if (m_services.showError)
            m_services.showError(QStringLiteral("O receptor vale para este enlace, mas não foi "
                                                "guardado: os receptores guardados antes não "
                                                "puderam ser lidos nem guardados à parte. ")
                + *failure);
        return false;
    }
    if (m_services.showMessage)
        m_services.showMessage(QStringLiteral("Os receptores guardados antes não puderam ser "
                                              "lidos; eles ficam nas configurações, na chave %1, "
                                              "e o receptor novo foi guardado.")
                                   .arg(Platform::quoted(key)));
    return true;
}

// The user's own receivers kept in the settings, read once. A text that cannot be read is said
// once and offers none; it stays in the settings until a receiver is typed again.
void TReliabilityPanel::loadSavedReceivers()
{
    if (m_savedLoaded || !m_services.setting)
        return;
    m_savedLoaded = true;
    const QString text = m_services.setting(receiversSetting);
    if (text.isEmpty())
        return;
    const auto read = Link::parseCustomReceivers(toStd(text));
    if (const auto *list = std::get_if<std::vector<Link::Receiver>>(&read)) {
        for (const Link::Receiver &r : *list) {
            if (!Link::findReceiver(r.name, m_custom))
                m_custom.push_back(r);
        }
    } else if (m_services.showError) {
        m_services.showError(QStringLiteral("Os receptores personalizados não podem ser lidos: ")
            + fromStd(std::get<Link::ReceiversFormatError>(read).reason));
    }
}

void TReliabilityPanel::refresh()
{
    if (!ui)
        return;
    const QString error = rainError();
    ui->RainError->setText(error.isEmpty() ? QString() : QStringLiteral("Chuva: ") + error);
    ui->RainError->setVisible(!error.isEmpty());
    const std::optional<Link::LinkAvailability> a = availability();
    const std::array<std::tuple<QTableWidget *, QLabel *, QLabel *, char>, 2> directions { {
        { ui->AvailabilityAtB, ui->AtBHeading, ui->SummaryAtB, 'B' },
        { ui->AvailabilityAtA, ui->AtAHeading, ui->SummaryAtA, 'A' },
    } };
    for (const auto &[table, heading, summary, station] : directions) {
        if (!a) {
            heading->clear();
            table->setRowCount(0);
            summary->clear();
            continue;
        }
        const Link::AvailabilityTable t = Link::availabilityTable(
            station == 'A' ? a->atA : a->atB, station, error.isEmpty(), m_separator);
        heading->setText(fromStd(t.heading));
        fillDirection(table, t);
        summary->setText(fromStd(t.summary));
    }
}

void TReliabilityPanel::fillDirection(QTableWidget *table, const Link::AvailabilityTable &t)
{
    const int rows = static_cast<int>(t.rows.size());
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const std::size_t i = static_cast<std::size_t>(row);
        for (std::size_t column = 0; column < t.rows[i].size(); ++column)
            table->setItem(row, static_cast<int>(column), cell(fromStd(t.rows[i][column])));
        // The margin in its band's colour, as the page's other margins.
        QTableWidgetItem *margin = table->item(row, 2);
        margin->setBackground(Link::bandColour(t.bands[i]));
        margin->setForeground(
            t.bands[i] == Link::MarginBand::Yellow ? QColor(Qt::black) : QColor(Qt::white));
    }
    fitTable(table);
}

// Every row shows, with no vertical scroll bar of its own: the page scrolls. Measured again once
// shown, when the style has sized the rows and the header.
void TReliabilityPanel::fitTable(QTableWidget *table)
{
    table->ensurePolished();
    table->resizeRowsToContents();
    // Room for the table's own horizontal scroll bar too, when the page is narrower than the
    // columns that do not wrap.
    const bool scrolls = table->horizontalHeader()->length() > table->viewport()->width();
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height()
        + table->verticalHeader()->length() + 2 * table->frameWidth()
        + (scrolls ? table->horizontalScrollBar()->sizeHint().height() : 0));
}

void TReliabilityPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (ui) {
        fitTable(ui->AvailabilityAtB);
        fitTable(ui->AvailabilityAtA);
    }
}
