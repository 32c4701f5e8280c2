#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QWidget>

#include "app/catalogue.h"
#include "online/OnlineIP.h"
#include "platform/services.h"
#include "platform/site.h"

class QComboBox;
class QDialog;
class QRadioButton;
class QToolButton;

namespace Platform {
class TComboBox;
}

namespace Ui {
class TForm1;
}

// The main window: the user picks a category of course documents with a radio button and a
// document in that category's combo box; the heading shows its title, "Abrir" opens it (or starts
// its download from the maker's site), "Simulador Edison" starts the simulator or, in the wireless
// category, shows the link calculator, "Omni 8Dbi" the antenna parts window, and "Sair" ends the
// program. The window keeps no state beyond its controls. Its connectivity monitor OnlineIP1
// decides whether a missing document is downloaded; when the machine comes on line the notice
// panel Panel1 shows the maker's notice page, over the logo, until "Abrir" hides it. The keyboard
// reaches all of it: the focus starts on the categories, Tab goes round the categories, the chosen
// category's document box, the commands and the notice page, F6 from one of these areas to the
// next, and each command has a key of its own.
class TForm1 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    // lookup gives the machine's own address: Online::LookupLocalAddress in the program, and in
    // tests one of their own, since the real one puts a machine with a network address on line.
    TForm1(const Platform::Services &services, const Platform::Site &site,
        std::function<QString()> lookup, QWidget *parent = nullptr);
    ~TForm1() override;

    // The two calculator windows, shown modally from this one. Each is asked for when it is to be
    // shown, so that the program makes it at its first showing.
    void attachCalculators(
        std::function<QDialog *()> linkCalculator, std::function<QDialog *()> partsBudget);

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton2Click();
    void OnlineIP1Changed(QObject *Sender);

    TOnlineIP *OnlineIP1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    template <typename Handler> void guarded(Handler &&handler);
    void connectKeys();
    void giveKey(QToolButton *button, QKeyCombination key, const QString &named);
    std::vector<QList<QWidget *>> focusAreas() const;
    QWidget *focusStopIn(const QList<QWidget *> &area) const;
    void focusCategories();
    void focusNextArea(bool next);
    void connectRadioButton(QRadioButton *button, void (TForm1::*handler)());
    void connectComboBox(Platform::TComboBox *box, void (TForm1::*handler)());
    void showTitle(App::Category category, const QComboBox *box);
    QComboBox *comboBoxOf(App::Category category) const;
    bool categoryChecked(App::Category category) const;
    void openDocument(const App::CatalogueEntry &entry);
    void download(QStringView path);

    Ui::TForm1 *ui;
    Platform::Services m_services;
    Platform::Site m_site;
    std::function<QDialog *()> m_linkCalculator;
    std::function<QDialog *()> m_partsBudget;
};
