#include "app/Unit1.h"

#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QPalette>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

#include "platform/combobox.h"
#include "platform/guard.h"
#include "platform/image.h"
#include "platform/webbrowser.h"
#include "platform/window.h"

#include "ui_Unit1.h"

TForm1::TForm1(const Platform::Services &services, const Platform::Site &site,
    std::function<QString()> lookup, QWidget *parent)
    : QWidget(parent)
    , OnlineIP1(new TOnlineIP(this, std::move(lookup)))
    , ui(new Ui::TForm1)
    , m_services(services)
    , m_site(site)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("   ") + m_site.domain);
    ui->Label1->setText(m_site.domain);
    ui->Image1->setPicture(Platform::artwork("logo"));
    ui->SpeedButton11->setIcon(Platform::artwork("open"));
    ui->SpeedButton13->setIcon(Platform::artwork("simulator"));
    ui->SpeedButton12->setIcon(Platform::artwork("exit"));
    ui->SpeedButton2->setIcon(Platform::artwork("antenna"));
    ui->ComboBox1->setText(QStringLiteral("Escolha sua aula..."));
    ui->ComboBox2->setText(QStringLiteral("Escolha o capitulo..."));
    ui->ComboBox3->setText(QStringLiteral("Escolha o Artigo..."));
    Platform::makeFixedToolWindow(this, Platform::CloseBox::Hidden);
    // The notice panel lies over the logo and hides it whatever the browser shows (a page, a
    // message, a download): it is filled with the page's white.
    QPalette notice = ui->Panel1->palette();
    notice.setColor(QPalette::Window, notice.color(QPalette::Base));
    ui->Panel1->setPalette(notice);
    ui->Panel1->setAutoFillBackground(true);

    connectRadioButton(ui->RadioButton1, &TForm1::RadioButton1Click);
    connectRadioButton(ui->RadioButton2, &TForm1::RadioButton2Click);
    connectRadioButton(ui->RadioButton3, &TForm1::RadioButton3Click);
    connectComboBox(ui->ComboBox1, &TForm1::ComboBox1Change);
    connectComboBox(ui->ComboBox2, &TForm1::ComboBox2Change);
    connectComboBox(ui->ComboBox3, &TForm1::ComboBox3Change);
    connect(ui->SpeedButton12, &QToolButton::clicked, this,
        [this] { guarded([this] { SpeedButton12Click(); }); });
    connect(ui->SpeedButton2, &QToolButton::clicked, this,
        [this] { guarded([this] { SpeedButton2Click(); }); });
    connect(ui->SpeedButton11, &QToolButton::clicked, this,
        [this] { guarded([this] { SpeedButton11Click(); }); });
    connect(ui->SpeedButton13, &QToolButton::clicked, this,
        [this] { guarded([this] { SpeedButton13Click(); }); });
    connect(OnlineIP1, &TOnlineIP::OnChanged, this,
        [this](QObject *sender) { guarded([this, sender] { OnlineIP1Changed(sender); }); });
    connectKeys();
    ui->RadioButton1->setFocus();
}

// The commands take the focus from the keyboard only, so a click on one leaves the focus where it
// was. Each has a key of its own, named in its hint (no mnemonic, since a new caption would drop
// it), and Ctrl+Q ends the program as "Sair" does. F6 and Shift+F6 move the focus from one area of
// the window to the next.
void TForm1::connectKeys()
{
    giveKey(ui->SpeedButton11, Qt::ALT | Qt::Key_A, QStringLiteral("Alt+A"));
    giveKey(ui->SpeedButton13, Qt::ALT | Qt::Key_E, QStringLiteral("Alt+E"));
    giveKey(ui->SpeedButton2, Qt::ALT | Qt::Key_O, QStringLiteral("Alt+O"));
    giveKey(ui->SpeedButton12, Qt::ALT | Qt::Key_S, QStringLiteral("Alt+S, Ctrl+Q"));
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(
        quit, &QShortcut::activated, this, [this] { guarded([this] { SpeedButton12Click(); }); });
    auto *nextArea = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(nextArea, &QShortcut::activated, this,
        [this] { guarded([this] { focusNextArea(true); }); });
    auto *previousArea = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previousArea, &QShortcut::activated, this,
        [this] { guarded([this] { focusNextArea(false); }); });
}

// The key presses its button as a click would. While the chosen category does not offer the
// command (none is chosen yet, or its button is greyed or hidden there), the key starts nothing and
// takes the focus to the categories, where choosing one offers it.
void TForm1::giveKey(QToolButton *button, QKeyCombination key, const QString &named)
{
    auto *shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, button, [this, button] {
        if (button->isEnabled() && button->isVisibleTo(this))
            button->animateClick();
        else
            guarded([this] { focusCategories(); });
    });
    button->setToolTip(button->toolTip().isEmpty()
            ? named
            : button->toolTip() + QStringLiteral(" (") + named + QLatin1Char(')'));
}

// The window's areas, in the order of Tab and F6, each with its controls in the order of Tab: the
// categories, the document box, the commands and the notice page.
std::vector<QList<QWidget *>> TForm1::focusAreas() const
{
    return { { ui->RadioButton1, ui->RadioButton3, ui->RadioButton2 },
        { ui->ComboBox2, ui->ComboBox1, ui->ComboBox3 },
        { ui->SpeedButton11, ui->SpeedButton13, ui->SpeedButton2, ui->SpeedButton12 },
        ui->WebBrowser1->findChildren<QWidget *>() };
}

// Where Tab would stop first in the area: a control shown, enabled and taking the focus by Tab (of
// the categories only one does); none when the area has no such control now.
QWidget *TForm1::focusStopIn(const QList<QWidget *> &area) const
{
    for (QWidget *control : area) {
        if (control->isVisibleTo(this) && control->isEnabled()
            && (control->focusPolicy() & Qt::TabFocus))
            return control;
    }
    return nullptr;
}

void TForm1::focusCategories()
{
    if (QWidget *stop = focusStopIn(focusAreas().front()))
        stop->setFocus(Qt::ShortcutFocusReason);
}

// F6 goes to the next area that has a control to focus, Shift+F6 to the one before, round the
// window; an area without one (no category chosen, the notice page hidden) is passed over.
void TForm1::focusNextArea(bool next)
{
    const std::vector<QList<QWidget *>> areas = focusAreas();
    const auto count = static_cast<int>(areas.size());
    const QWidget *focused = focusWidget();
    int current = next ? count - 1 : 0; // with the focus in no area, F6 goes to the first
    for (int i = 0; i < count; ++i) {
        for (const QWidget *control : areas[static_cast<std::size_t>(i)]) {
            if (focused && (control == focused || control->isAncestorOf(focused)))
                current = i;
        }
    }
    for (int step = 1; step <= count; ++step) {
        const int i = (current + (next ? step : count - step)) % count;
        if (QWidget *stop = focusStopIn(areas[static_cast<std::size_t>(i)])) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// The focus is drawn from the start, as after a Tab: the toolkit draws it on buttons only once the
// keyboard has moved it, and forgets that when it shows a window.
void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

TForm1::~TForm1()
{
    delete ui;
}

void TForm1::attachCalculators(
    std::function<QDialog *()> linkCalculator, std::function<QDialog *()> partsBudget)
{
    m_linkCalculator = std::move(linkCalculator);
    m_partsBudget = std::move(partsBudget);
}

template <typename Handler> void TForm1::guarded(Handler &&handler)
{
    Platform::runGuarded(m_services.showError, std::forward<Handler>(handler));
}

// A radio button's handler runs when it becomes checked, by a click or by the keyboard. The
// categories are one tab stop, among which the arrows move, and choose once one is chosen: the
// chosen one, and before that the one the focus was last on ("HDs" at first, where the focus
// starts). The toolkit moves the stop with the focus; a category chosen takes it too.
void TForm1::connectRadioButton(QRadioButton *button, void (TForm1::*handler)())
{
    if (button != ui->RadioButton1)
        button->setFocusPolicy(Qt::ClickFocus);
    connect(button, &QRadioButton::toggled, this, [this, button, handler](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        if (checked)
            guarded([this, handler] { (this->*handler)(); });
    });
}

void TForm1::connectComboBox(Platform::TComboBox *box, void (TForm1::*handler)())
{
    connect(box, &Platform::TComboBox::Change, this,
        [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::RadioButton1Click()
{
    ui->ComboBox1->setVisible(false);
    ui->ComboBox1->setEnabled(false);
    ui->ComboBox2->setVisible(true);
    ui->ComboBox2->setEnabled(true);
    ui->ComboBox3->setVisible(false);
    ui->ComboBox3->setEnabled(false);
    ui->SpeedButton13->setEnabled(false);
    ui->SpeedButton2->setVisible(false);
    ui->Label22->setText(QStringLiteral("Disco Rígido"));
}

void TForm1::RadioButton2Click()
{
    ui->ComboBox1->setVisible(true);
    ui->ComboBox1->setEnabled(true);
    ui->ComboBox2->setVisible(false);
    ui->ComboBox2->setEnabled(false);
    ui->ComboBox3->setVisible(false);
    ui->ComboBox3->setEnabled(false);
    ui->SpeedButton13->setText(QStringLiteral("Simulador Edison"));
    ui->SpeedButton13->setEnabled(true);
    ui->SpeedButton2->setVisible(false);
    ui->Label22->setText(QStringLiteral("Eletrônica Básica"));
}

void TForm1::RadioButton3Click()
{
    ui->ComboBox1->setVisible(false);
    ui->ComboBox1->setEnabled(false);
    ui->ComboBox2->setVisible(false);
    ui->ComboBox2->setEnabled(false);
    ui->ComboBox3->setVisible(true);
    ui->ComboBox3->setEnabled(true);
    ui->SpeedButton13->setText(QStringLiteral("Calculo Enlace"));
    ui->SpeedButton13->setEnabled(true);
    ui->SpeedButton2->setVisible(true);
    ui->Label22->setText(QStringLiteral("Wireless"));
}

void TForm1::ComboBox1Change()
{
    showTitle(App::Category::Electronics, ui->ComboBox1);
}
void TForm1::ComboBox2Change()
{
    showTitle(App::Category::HardDisks, ui->ComboBox2);
}
void TForm1::ComboBox3Change()
{
    showTitle(App::Category::Wireless, ui->ComboBox3);
}

// The whole text, case and blanks included, must equal an item's text; any other leaves the
// heading.
void TForm1::showTitle(App::Category category, const QComboBox *box)
{
    for (const App::CatalogueEntry &entry : App::catalogue()) {
        if (entry.category == category && box->currentText() == entry.itemText)
            ui->Label22->setText(entry.title.toString());
    }
}

void TForm1::SpeedButton12Click()
{
    close();
}

void TForm1::SpeedButton2Click()
{
    if (m_partsBudget)
        m_partsBudget()->exec();
}

QComboBox *TForm1::comboBoxOf(App::Category category) const
{
    switch (category) {
    case App::Category::Electronics:
        return ui->ComboBox1;
    case App::Category::HardDisks:
        return ui->ComboBox2;
    case App::Category::Wireless:
        return ui->ComboBox3;
    }
    return nullptr;
}

bool TForm1::categoryChecked(App::Category category) const
{
    switch (category) {
    case App::Category::Electronics:
        return ui->RadioButton2->isChecked();
    case App::Category::HardDisks:
        return ui->RadioButton1->isChecked();
    case App::Category::Wireless:
        return ui->RadioButton3->isChecked();
    }
    return false;
}

// "Abrir": hides the notice page whatever follows, then opens the chosen document of the checked
// category, reading its combo box afresh for each entry.
void TForm1::SpeedButton11Click()
{
    ui->Panel1->setVisible(false);
    for (const App::CatalogueEntry &entry : App::catalogue()) {
        if (categoryChecked(entry.category)
            && comboBoxOf(entry.category)->currentText() == entry.itemText)
            openDocument(entry);
    }
}

// A missing document is downloaded when the machine is on line, else the user is told to connect;
// the document is asked to open in every case.
void TForm1::openDocument(const App::CatalogueEntry &entry)
{
    const QString localFile = entry.localFile.toString();
    if (!m_services.fileExists(localFile)) {
        if (OnlineIP1->Online())
            download(entry.downloadPath);
        else
            m_services.showMessage(App::documentOfflineMessage());
    }
    m_services.openDocument(localFile);
}

void TForm1::SpeedButton13Click()
{
    if (ui->RadioButton2->isChecked()) {
        const App::SimulatorEntry &edison = App::simulator();
        if (!m_services.fileExists(edison.testedFile.toString())) {
            if (OnlineIP1->Online())
                download(edison.downloadPath);
            else
                m_services.showMessage(App::simulatorOfflineMessage());
        }
        m_services.startProgram(edison.commandLine.toString());
    }
    if (ui->RadioButton3->isChecked() && m_linkCalculator)
        m_linkCalculator()->exec();
}

// The download runs in the notice panel, which shows it: where to save, progress, "Cancelar".
void TForm1::download(QStringView path)
{
    ui->WebBrowser1->Navigate(m_site.address(path.toString()));
    ui->Panel1->setVisible(true);
}

// Coming on line shows the maker's notice page; going off line leaves the panel as it is.
void TForm1::OnlineIP1Changed(QObject *)
{
    if (OnlineIP1->Online()) {
        ui->Panel1->setVisible(true);
        ui->WebBrowser1->Navigate(m_site.address(QStringLiteral("/lumo/recado.htm")));
    }
}
