#pragma once

#include <memory>

#include <QDialog>

#include "platform/services.h"

namespace Ui {
class TForm7;
}

// The antenna parts window: the user types the sale price of an 8 dBi omni antenna and
// "Calcular" shows what each of its four groups of parts may cost. Closing only hides it, so the
// price and the limits are there when it is shown again. Its controls are built when it is first
// shown.
class TForm7 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm7)

public:
    explicit TForm7(const Platform::Services &services, QWidget *parent = nullptr);
    ~TForm7() override;

    void setVisible(bool visible) override;

    void BitBtn1Click();
    void BitBtn2Click();

private:
    void build();
    template <typename Handler> void guarded(Handler &&handler);

    std::unique_ptr<Ui::TForm7> ui;
    Platform::Services m_services;
};
