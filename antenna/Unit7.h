#pragma once

#include <QDialog>

#include "platform/services.h"

namespace Ui {
class TForm7;
}

// The antenna parts window: the user types the sale price of an 8 dBi omni antenna and
// "Calcular" shows what each of its four groups of parts may cost. Closing only hides it, so the
// price and the limits are there when it is shown again.
class TForm7 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm7)

public:
    explicit TForm7(const Platform::Services &services, QWidget *parent = nullptr);
    ~TForm7() override;

    void BitBtn1Click();
    void BitBtn2Click();

private:
    template <typename Handler> void guarded(Handler &&handler);

    Ui::TForm7 *ui;
    Platform::Services m_services;
};
