#pragma once

// The link calculator's fourth page, "Memória de cálculo": the working of the last "Calcular" that
// reached its end (link/model/working.h), written with the separator that computation was read
// with, each section's title as a heading and its lines under it, in a read-only text a student
// selects and copies; then the traced profile's worst point and the availability sections, when
// there are any. It reads nothing of the window's boxes: TForm5 hands it, through Window, the last
// computation, the profile, the availability sections and whether the inputs have changed since,
// and calls refresh() when the computation, its rated choice or the profile changes and
// refreshNotice() at every change of an input. Before the first computation it shows a one-line
// hint; when the inputs have changed since, a line over the text says it shows the last
// computation. "Copiar" puts the same text on the clipboard, and the printed pages take the same
// sections (sections()). Built when first shown; until then it only keeps its Window.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "link/ground/profiletext.h"
#include "link/model/computation.h"
#include "link/model/working.h"
#include "platform/services.h"

namespace Ui {
class TWorkingPage;
}

class TWorkingPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWorkingPage)

public:
    // What the page needs of its window.
    struct Window
    {
        Platform::Services services; // the error display
        std::function<const std::optional<Link::Computation> &()> lastComputation;
        // The inputs as they are now are not the last computation's (the PDF's question too).
        std::function<bool()> changedSinceComputation;
        // The profile traced for that computation (its frequency and distance); none otherwise.
        std::function<const Link::TracedProfile *()> profile;
        // Why the last "Calcular" stopped, when it did: the computation shown is an earlier one.
        std::function<std::optional<QString>()> stopped;
        // The availability of each direction and rate, worked out; none yet.
        std::function<std::vector<Link::WorkingSection>()> availabilityWorking;
    };

    explicit TWorkingPage(QWidget *parent = nullptr);
    ~TWorkingPage() override;

    void setWindow(Window window);

    // The working of the last computation, with the profile's and the availability's sections;
    // none before the first computation. What the page shows and the printed pages hold.
    std::vector<Link::WorkingSection> sections() const;
    // The same for a computation and the profile traced for it (none: no profile's section).
    std::vector<Link::WorkingSection> sectionsFor(
        const Link::Computation &computation, const Link::TracedProfile *profile) const;

    // Shows the working anew (a shown page only: showing it does this too); the text is written
    // again only when it changed, so the place the user reads keeps.
    void refresh();
    // Shows or hides the line saying the inputs have changed since the computation.
    void refreshNotice();

    void setVisible(bool visible) override;

private:
    void build();
    void copy();
    void write(const std::vector<Link::WorkingSection> &sections);

    std::unique_ptr<Ui::TWorkingPage> ui;
    Window m_window;
    std::string m_shown; // workingText of what the view holds
};
