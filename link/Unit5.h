#pragma once

// The link calculator window Form5. It leads the user through the two stations' data one input at
// a time: each handler of the input chain (Unit5.cpp) uncovers and enables the next control, the
// frequency text decides between the cable lists and typed attenuations, and every change but a
// power unit tick disables the sensitivity choices. "Calcular" (Unit5report.cpp) fills a
// Link::LinkBudgetInput from the controls, runs the budget of link/linkbudget.h and writes the
// report page and the gauge in the order the budget's steps give, so an error midway leaves what
// was already written; the sensitivity choices re-rate the last link level. A "Calcular" that
// reaches its end is kept whole as a Link::Computation: the analysis page, the working page
// ("Memória de cálculo"), the PDF and the printed page are drawn from it alone (Unit5file.cpp), and
// say so when the inputs have changed since.
// Each handler runs guarded: an error ends it and goes to the error display. The window keeps no
// state of its own beyond its controls and that last computation, and closing it only hides it.
// The controls are built when the window is first shown, with FormCreate right after them; each
// station's controls are listed once, in a Link::StationControls.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QDialog>
#include <QPointer>

#include "link/format/linkfile.h"
#include "link/model/computation.h"
#include "link/paper/linkreport.h"
#include "link/stationcontrols.h"
#include "platform/services.h"

class QChar;
class QPushButton;

namespace Platform {
class FreshState;
}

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

    // The link kept in a file and on paper (Unit5file.cpp). Opening brings the window back to its
    // fresh state and puts the file's inputs in as the user would type them, in the input chain's
    // order; a bad file changes nothing and is reported. The PDF holds the last computation. Each
    // gives false after showing what went wrong.
    Link::LinkFile linkFile();
    bool saveLinkFile(const QString &path);
    bool openLinkFile(const QString &path);
    bool exportPdf(const QString &path);

    // The last "Calcular" that reached its end; none before the first one and after "Abrir".
    const std::optional<Link::Computation> &lastComputation() const { return m_computation; }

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
    void showCommandsState();
    struct Shared
    {
        Link::Computation computation;
        const Link::TracedProfile *profile = nullptr;
    };
    std::optional<Shared> computationToShare(const QString &action);
    const Link::TracedProfile *profileFor(const Link::Computation &computation) const;
    Link::ReportPage reportPage(const Shared &shared) const;
    bool writePdf(const QString &path, const Shared &shared);
    void stoppedAt(const QString &reason);
    bool changedSinceComputation() const;
    void putInputs(const Link::LinkFile &file);

    void radiosOff();
    void checkFrequency();
    std::string regional(std::string_view commaText) const;
    void showFrequencyHint();
    Link::LinkBudgetInput readInput() const;
    void showRating(std::size_t choice);

    std::unique_ptr<Ui::TForm5> ui;
    Platform::Services m_services;
    std::array<Link::StationControls, 2> m_stations {}; // A, then B
    std::unique_ptr<Platform::FreshState> m_fresh; // the controls as first built
    std::optional<Link::Computation> m_computation;
    std::optional<QString> m_stopped; // why the last "Calcular" stopped, when it did
    QString m_linkPath; // the link file last opened or saved, where "Salvar…" proposes to save
    QPointer<QPushButton> m_pdfButton;
    QPointer<QPushButton> m_printButton;
};
