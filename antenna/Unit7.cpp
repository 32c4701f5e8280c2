#include "antenna/Unit7.h"

#include <QPushButton>

#include "antenna/partsbudget.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "platform/window.h"

#include "ui_Unit7.h"

TForm7::TForm7(const Platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{ }

TForm7::~TForm7() = default;

// Nobody sees or reaches a control of this window before it is first shown, so the controls are
// built then, and the program's start does not wait for them.
void TForm7::setVisible(bool visible)
{
    if (visible && !ui)
        build();
    QDialog::setVisible(visible);
}

void TForm7::build()
{
    ui = std::make_unique<Ui::TForm7>();
    ui->setupUi(this);
    Platform::makeFixedToolWindow(this, Platform::CloseBox::Shown);
    // In the middle of the screen the first time; afterwards where the user left it.
    Platform::centreOnScreen(this);
    ui->Label1->setBuddy(ui->Edit1);

    connect(
        ui->BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(
        ui->BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
}

template <typename Handler> void TForm7::guarded(Handler &&handler)
{
    Platform::runGuarded(m_services.showError, std::forward<Handler>(handler));
}

void TForm7::BitBtn1Click()
{
    const Antenna::PartsLimits limits = Antenna::computePartsLimits(
        Platform::toStd(ui->Edit1->text()), m_services.decimalSeparator());
    ui->Label10->setText(Platform::fromStd(limits[0]));
    ui->Label16->setText(Platform::fromStd(limits[1]));
    ui->Label21->setText(Platform::fromStd(limits[2]));
    ui->Label26->setText(Platform::fromStd(limits[3]));
}

void TForm7::BitBtn2Click()
{
    close();
}
