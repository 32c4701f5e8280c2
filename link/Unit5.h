#pragma once

// The link calculator window Form5. It leads the user through the two stations' data one input at
// a time: each handler of the input chain (Unit5.cpp) uncovers and enables the next control, the
// frequency text decides between the cable lists and typed attenuations, and every change but a
// power unit tick disables the sensitivity choices. "Calcular" (Unit5report.cpp) fills a
// Link::LinkBudgetInput from the controls, runs the budget of link/linkbudget.h and writes the
// report page and the gauge in the order the budget's steps give, so an error midway leaves what
// was already written; the sensitivity choices re-rate the last link level. Each handler runs
// guarded: an error ends it and goes to the error display. The window keeps no state of its own
// beyond its controls and that last level, and closing it only hides it. The controls are built
// when the window is first shown, with FormCreate right after them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QDialog>

#include "link/io/linkfile.h"
#include "link/io/linkreport.h"
#include "link/model/linkbudget.h"
#include "platform/services.h"

class QChar;
class QRadioButton;

namespace Ui {
class TForm5;
}

class TForm5 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)

public:
    explicit TForm5(const Platform::Services &services, QWidget *parent = nullptr);
    ~TForm5() override;

    void setVisible(bool visible) override;

    // The link kept in a file and on paper (Unit5file.cpp). Opening puts the file's inputs in as
    // the user would type them, in the input chain's order; a bad file changes nothing and is
    // reported. Each gives false after showing what went wrong.
    Link::LinkFile linkFile();
    bool saveLinkFile(const QString &path);
    bool openLinkFile(const QString &path);
    Link::ReportPage reportPage();
    bool exportPdf(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void prepareReport();
    void connectHandlers();
    void guarded(const std::function<void()> &handler);

    void FormCreate();
    void FormKeyPress(QChar &key);

    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void Edit9Change();
    void Edit10Change();
    void Edit11Change();
    void Edit12Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void Button1Click();
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

    void Salvar();
    void Abrir();
    void ExportarPdf();
    void Imprimir();
    void setUpFileCommands();
    void putInputs(const Link::LinkFile &file);
    int maxTextLength() const;

    void radiosOff();
    void checkFrequency();
    std::string regional(std::string_view commaText) const;
    void showFrequencyHint();
    Link::LinkBudgetInput readInput() const;
    void showRating(const Link::SensitivityChoice &choice);

    std::unique_ptr<Ui::TForm5> ui;
    Platform::Services m_services;
    double m_lastLinkLevel = 0; // the link level of the last computation that reached its end
};
