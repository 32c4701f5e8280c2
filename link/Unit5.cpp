#include "link/Unit5.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "link/analysispage.h"
#include "link/model/availabilityworking.h"
#include "link/profilepage.h"
#include "link/reliabilitypanel.h"
#include "link/workingpage.h"
#include "numtext/numtext.h"
#include "platform/combobox.h"
#include "platform/freshstate.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "platform/window.h"

#include "ui_Unit5.h"

namespace {

// The program's number texts that meet what the user types, written here with a comma and used
// with the regional separator (see TForm5::regional), the frequency message's range too, so a
// student copies the range as it can be typed.
constexpr std::string_view lowestFrequency = "1,99";
constexpr std::string_view highestFrequency = "5,99";
constexpr std::string_view typedAttenuationAbove = "4,99";
constexpr std::string_view replacementFrequency = "2,4";
constexpr std::string_view initialFrequency = "0,000";
constexpr std::string_view initialPower = "0,00";
constexpr char16_t carriageReturn = 13;

constexpr std::string_view frequencyMessage = "Use frequencias de 2,4 a 5,8 Ghz.";
const QString ownAttenuationModel = QStringLiteral("Outros");
const QString chooseCablePrompt = QStringLiteral("Escolha o Cabo");

bool isOwnAttenuationModel(const QComboBox *box)
{
    return NumText::compareText(
               Platform::toStd(box->currentText()), Platform::toStd(ownAttenuationModel))
        == 0;
}

} // namespace

TForm5::TForm5(const Platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{ }

TForm5::~TForm5() = default;

// Nobody sees or reaches a control of this window before it is first shown, so the controls are
// built then, and the program's start does not wait for them. Each showing puts the window in the
// middle of the screen, wherever the main window or the user has moved it since.
void TForm5::setVisible(bool visible)
{
    if (visible && !ui)
        build();
    if (visible && !isVisible())
        Platform::centreOnScreen(this);
    QDialog::setVisible(visible);
}

void TForm5::build()
{
    ui = std::make_unique<Ui::TForm5>();
    ui->setupUi(this);
    // A dialog frame with only the minimise and help buttons: "Minimizar" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint);
    // The prompt is shown with no item of the list chosen.
    for (Platform::TComboBox *box : { ui->ComboBox1, ui->ComboBox2 })
        box->setText(box->currentText());
    // Written before the handlers are connected, so no change handler runs.
    ui->Edit2->setText(Platform::fromStd(regional(initialFrequency)));
    ui->Edit3->setText(Platform::fromStd(regional(initialPower)));
    ui->Edit5->setText(Platform::fromStd(regional(initialPower)));
    // The panels over the frequency and the powers show what the boxes under them hold.
    for (QLabel *cover : { ui->Panel1, ui->Panel3, ui->Panel7 })
        cover->setText(Platform::fromStd(regional(Platform::toStd(cover->text()))));
    m_stations = { {
        { QStringLiteral("Estação A"), ui->Edit3, ui->CheckBox1, ui->CheckBox2, ui->Edit4,
            ui->ComboBox1, ui->Edit11, ui->Edit7, ui->CheckBox3, ui->CheckBox4, ui->Edit8,
            { ui->Label28, ui->Label29, ui->Label31, ui->Label30, ui->Label32, ui->Label33,
                ui->Label35, ui->Label36 } },
        { QStringLiteral("Estação B"), ui->Edit5, ui->CheckBox5, ui->CheckBox6, ui->Edit6,
            ui->ComboBox2, ui->Edit12, ui->Edit9, ui->CheckBox7, ui->CheckBox8, ui->Edit10,
            { ui->Label27, ui->Label37, ui->Label38, ui->Label39, ui->Label40, ui->Label41,
                ui->Label42, ui->Label43 } },
    } };
    prepareReport();
    ui->TabSheet2->setServices(m_services);
    ui->TabSheet3->setWindow({ m_services, [this] { return Platform::toStd(ui->Edit1->text()); },
        [this] { return Platform::toStd(ui->Edit2->text()); }, [this] { return m_computation; },
        // As a user types it: the input chain follows.
        [this](const QString &distance) {
            if (ui->Edit1->text() != distance)
                ui->Edit1->setText(distance);
        } });
    ui->TabSheet4->setWindow({ m_services,
        [this]() -> const std::optional<Link::Computation> & { return m_computation; },
        [this] { return changedSinceComputation(); },
        [this] { return m_computation ? profileFor(*m_computation) : nullptr; },
        [this] { return m_stopped; },
        [this] {
            const TReliabilityPanel *reliability = ui->TabSheet2->reliability();
            if (!m_computation)
                return std::vector<Link::WorkingSection>();
            return Link::availabilityWorking(reliability->availabilityOf(m_computation->analysis),
                reliability->inputs().rainZone, reliability->rainError().isEmpty(),
                m_computation->separator);
        } });
    connect(ui->TabSheet2->reliability(), &TReliabilityPanel::changed, this,
        [this] { guarded([this] { ui->TabSheet4->refresh(); }); });
    // "Abrir" brings the window back to this state before it types a file in.
    m_fresh = std::make_unique<Platform::FreshState>(this);
    // Key preview: every key typed into any control reaches FormKeyPress first.
    installEventFilter(this);
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->installEventFilter(this);

    connectHandlers();
    // The profile page compares its sites' distance with the one typed here.
    // and says when its profile was traced for another frequency or distance.
    for (QLineEdit *box : { ui->Edit1, ui->Edit2 }) {
        connect(box, &QLineEdit::textChanged, this,
            [this] { guarded([this] { ui->TabSheet3->refresh(); }); });
    }
    // The working takes in the profile traced.
    connect(ui->TabSheet3, &TProfilePage::traced, this,
        [this] { guarded([this] { ui->TabSheet4->refresh(); }); });
    setUpFileCommands();
    guarded([this] { FormCreate(); });
}

void TForm5::guarded(const std::function<void()> &handler)
{
    Platform::runGuarded(m_services.showError, handler);
}

// After each input's handler, the working page says whether the inputs are still its
// computation's.
void TForm5::connectHandlers()
{
    const auto onEdit = [this](QLineEdit *edit, void (TForm5::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        connect(edit, &QLineEdit::textChanged, this,
            [this] { guarded([this] { ui->TabSheet4->refreshNotice(); }); });
    };
    const auto onCombo = [this](Platform::TComboBox *box, void (TForm5::*handler)()) {
        connect(box, &Platform::TComboBox::Change, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        connect(box, &Platform::TComboBox::Change, this,
            [this] { guarded([this] { ui->TabSheet4->refreshNotice(); }); });
    };
    const auto onCheck = [this](QCheckBox *box, void (TForm5::*handler)()) {
        connect(box, &QCheckBox::toggled, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        connect(box, &QCheckBox::toggled, this,
            [this] { guarded([this] { ui->TabSheet4->refreshNotice(); }); });
    };
    // A radio button's handler runs when it becomes the chosen one, never when it is cleared.
    const auto onRadio = [this](QRadioButton *button, void (TForm5::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                guarded([this, handler] { (this->*handler)(); });
        });
    };

    onEdit(ui->Edit1, &TForm5::Edit1Change);
    onEdit(ui->Edit2, &TForm5::Edit2Change);
    onEdit(ui->Edit3, &TForm5::Edit3Change);
    onEdit(ui->Edit4, &TForm5::Edit4Change);
    onEdit(ui->Edit5, &TForm5::Edit5Change);
    onEdit(ui->Edit6, &TForm5::Edit6Change);
    onEdit(ui->Edit7, &TForm5::Edit7Change);
    onEdit(ui->Edit8, &TForm5::Edit8Change);
    onEdit(ui->Edit9, &TForm5::Edit9Change);
    onEdit(ui->Edit10, &TForm5::Edit10Change);
    onEdit(ui->Edit11, &TForm5::Edit11Change);
    onEdit(ui->Edit12, &TForm5::Edit12Change);
    onCombo(ui->ComboBox1, &TForm5::ComboBox1Change);
    onCombo(ui->ComboBox2, &TForm5::ComboBox2Change);
    onCheck(ui->CheckBox1, &TForm5::CheckBox1Click);
    onCheck(ui->CheckBox2, &TForm5::CheckBox2Click);
    onCheck(ui->CheckBox3, &TForm5::CheckBox3Click);
    onCheck(ui->CheckBox4, &TForm5::CheckBox4Click);
    onCheck(ui->CheckBox5, &TForm5::CheckBox5Click);
    onCheck(ui->CheckBox6, &TForm5::CheckBox6Click);
    onCheck(ui->CheckBox7, &TForm5::CheckBox7Click);
    onCheck(ui->CheckBox8, &TForm5::CheckBox8Click);
    connect(
        ui->Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(
        ui->Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    onRadio(ui->RadioButton1, &TForm5::RadioButton1Click);
    onRadio(ui->RadioButton2, &TForm5::RadioButton2Click);
    onRadio(ui->RadioButton3, &TForm5::RadioButton3Click);
    onRadio(ui->RadioButton4, &TForm5::RadioButton4Click);
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    // A combo box's open list is a window of its own: Return there picks the item.
    const bool inThisWindow = watched == this
        || (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this);
    if (inThisWindow && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<const QKeyEvent *>(event);
        QChar key;
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            key = QChar(carriageReturn);
        else if (!keyEvent->text().isEmpty())
            key = keyEvent->text().front();
        if (!key.isNull()) {
            guarded([this, &key] { FormKeyPress(key); });
            if (key.isNull())
                return true; // taken: the control never sees it
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The user's regional separator in place of the comma of one of the program's number texts.
std::string TForm5::regional(std::string_view commaText) const
{
    std::string text(commaText);
    std::replace(text.begin(), text.end(), NumText::ownSeparator, m_services.decimalSeparator());
    return text;
}

// The frequency hint names the separator the user types decimals with.
void TForm5::showFrequencyHint()
{
    const QString separatorName =
        m_services.decimalSeparator() == ',' ? QStringLiteral("VIRGULA") : QStringLiteral("PONTO");
    ui->Label5->setToolTip(
        Platform::displayText(QStringLiteral("Digite a frequência exata dos rádios A e B.")
            + QChar(carriageReturn) + QStringLiteral("Use sempre ") + separatorName
            + QStringLiteral(" para expressar decimais")));
}

// A change of the regional settings reaches the window as a locale change: the hint follows it,
// and the frequency check reads the separator at each run.
void TForm5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange && ui) {
        showFrequencyHint();
        ui->TabSheet4->refreshNotice();
    }
    QDialog::changeEvent(event);
}

void TForm5::FormCreate()
{
    const QChar lineBreak { carriageReturn };
    showFrequencyHint();
    ui->Label87->setToolTip(
        Platform::displayText(QStringLiteral("Quantos conectores existem entre o rádio e antena.")
            + lineBreak + QStringLiteral("Menos o centelhador.")));
}

// A carriage return moves the focus along the tab order instead of reaching the control.
void TForm5::FormKeyPress(QChar &key)
{
    if (key == QChar(carriageReturn)) {
        key = QChar();
        focusNextChild();
    }
}

// Tab and the carriage return pass over the controls a cover panel hides, so the focus never
// rests where the user cannot see it: they are out of the tab order for the move. A control with
// a focus proxy moves with its proxy.
bool TForm5::focusNextPrevChild(bool next)
{
    std::vector<std::pair<QWidget *, Qt::FocusPolicy>> covered;
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if ((control->focusPolicy() & Qt::TabFocus) && !control->focusProxy()
            && Platform::isCovered(control)) {
            covered.emplace_back(control, control->focusPolicy());
            control->setFocusPolicy(Qt::NoFocus);
        }
    }
    const bool moved = QDialog::focusNextPrevChild(next);
    for (const auto &[control, policy] : covered)
        control->setFocusPolicy(policy);
    return moved;
}

void TForm5::radiosOff()
{
    ui->RadioButton1->setEnabled(false);
    ui->RadioButton2->setEnabled(false);
    ui->RadioButton3->setEnabled(false);
    ui->RadioButton4->setEnabled(false);
    // The analysis shows the same computation as the choices rate: it goes with them.
    ui->TabSheet2->showHint();
}

void TForm5::Edit1Change()
{
    ui->Edit2->setEnabled(true);
    ui->Panel1->hide();
    radiosOff();
}

void TForm5::Edit2Change()
{
    ui->CheckBox1->setEnabled(true);
    ui->CheckBox2->setEnabled(true);
    radiosOff();
    ui->Panel9->hide();
    checkFrequency();
}

// The frequency is checked by text, against "1,99" and "5,99", and by text against "4,99" it
// chooses the cable lists or typed attenuations, each bound written with the regional separator;
// each test reads the text anew, since a rejected text has been replaced (by a nested run of
// Edit2Change) when the next test comes.
void TForm5::checkFrequency()
{
    const auto frequency = [this] { return Platform::toStd(ui->Edit2->text()); };
    if (NumText::textLess(frequency(), regional(lowestFrequency))
        || NumText::textGreater(frequency(), regional(highestFrequency))) {
        m_services.showMessage(Platform::fromStd(regional(frequencyMessage)));
        ui->Edit2->setText(Platform::fromStd(regional(replacementFrequency)));
    }
    const std::string typedAbove = regional(typedAttenuationAbove);
    if (NumText::textGreater(frequency(), typedAbove)) {
        ui->Panel17->show();
        ui->Panel16->show();
        ui->Button1->setEnabled(false);
        ui->ComboBox1->setText(ownAttenuationModel);
        ui->ComboBox2->setText(ownAttenuationModel);
    }
    if (NumText::textLess(frequency(), typedAbove)) {
        ui->Panel17->hide();
        ui->Panel16->hide();
        ui->ComboBox1->setText(chooseCablePrompt);
        ui->ComboBox2->setText(chooseCablePrompt);
    }
}

void TForm5::CheckBox1Click()
{
    ui->Edit3->setEnabled(true);
    ui->Panel3->hide();
    if (ui->CheckBox1->isChecked())
        ui->CheckBox2->setChecked(false);
}

void TForm5::CheckBox2Click()
{
    ui->Edit3->setEnabled(true);
    ui->Panel3->hide();
    if (ui->CheckBox2->isChecked())
        ui->CheckBox1->setChecked(false);
}

void TForm5::Edit3Change()
{
    ui->Edit4->setEnabled(true);
    ui->Panel4->hide();
    radiosOff();
}

void TForm5::Edit4Change()
{
    ui->Panel18->hide();
    ui->ComboBox1->setEnabled(true);
    ui->Panel5->hide();
    radiosOff();
}

void TForm5::ComboBox1Change()
{
    ui->Edit7->setEnabled(true);
    ui->Panel6->hide();
    radiosOff();
    if (isOwnAttenuationModel(ui->ComboBox1)) {
        ui->Panel17->show();
        ui->Edit7->setEnabled(false);
        ui->Panel6->show();
    }
}

void TForm5::Edit11Change()
{
    ui->Edit7->setEnabled(true);
    ui->Panel6->hide();
    if (ui->CheckBox5->isChecked() || ui->CheckBox6->isChecked())
        ui->Panel19->hide();
    radiosOff();
}

void TForm5::Edit7Change()
{
    ui->CheckBox3->setEnabled(true);
    ui->CheckBox4->setEnabled(true);
    ui->Panel2->hide();
    radiosOff();
}

void TForm5::CheckBox3Click()
{
    ui->Edit8->setEnabled(true);
    ui->Panel8->hide();
    radiosOff();
    if (ui->CheckBox3->isChecked())
        ui->CheckBox4->setChecked(false);
}

void TForm5::CheckBox4Click()
{
    ui->Edit8->setEnabled(true);
    ui->Panel8->hide();
    radiosOff();
    if (ui->CheckBox4->isChecked())
        ui->CheckBox3->setChecked(false);
}

void TForm5::Edit8Change()
{
    ui->CheckBox5->setEnabled(true);
    ui->CheckBox6->setEnabled(true);
    radiosOff();
    ui->Panel10->hide();
}

void TForm5::CheckBox5Click()
{
    ui->Edit5->setEnabled(true);
    ui->Panel7->hide();
    if (ui->CheckBox5->isChecked())
        ui->CheckBox6->setChecked(false);
}

void TForm5::CheckBox6Click()
{
    ui->Edit5->setEnabled(true);
    ui->Panel7->hide();
    if (ui->CheckBox6->isChecked())
        ui->CheckBox5->setChecked(false);
}

void TForm5::Edit5Change()
{
    ui->Edit6->setEnabled(true);
    ui->Panel11->hide();
    radiosOff();
}

void TForm5::Edit6Change()
{
    ui->Panel19->hide();
    ui->ComboBox2->setEnabled(true);
    ui->Panel12->hide();
    radiosOff();
}

void TForm5::ComboBox2Change()
{
    ui->Edit9->setEnabled(true);
    ui->Panel13->hide();
    radiosOff();
    if (isOwnAttenuationModel(ui->ComboBox2)) {
        ui->Panel16->show();
        ui->Edit9->setEnabled(false);
        ui->Panel13->show();
    }
}

void TForm5::Edit12Change()
{
    ui->Edit9->setEnabled(true);
    ui->Panel13->hide();
    radiosOff();
    ui->Button1->setEnabled(true);
}

void TForm5::Edit9Change()
{
    ui->CheckBox7->setEnabled(true);
    ui->CheckBox8->setEnabled(true);
    radiosOff();
    ui->Panel14->hide();
}

void TForm5::CheckBox7Click()
{
    ui->Edit10->setEnabled(true);
    ui->Panel15->hide();
    radiosOff();
    if (ui->CheckBox7->isChecked())
        ui->CheckBox8->setChecked(false);
}

void TForm5::CheckBox8Click()
{
    ui->Edit10->setEnabled(true);
    ui->Panel15->hide();
    radiosOff();
    if (ui->CheckBox8->isChecked())
        ui->CheckBox7->setChecked(false);
}

void TForm5::Edit10Change()
{
    ui->Button1->setEnabled(true);
    radiosOff();
}

// Closing only hides the window: everything stays as the user left it for the next showing.
void TForm5::Button2Click()
{
    close();
}
