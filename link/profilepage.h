#pragma once

// The link calculator's third page, "Perfil": the two sites typed as coordinates with each
// antenna's height, their distance and azimuths on the ellipsoid as they are typed, "Usar esta
// distância" to type that distance into the calculator, the ground from the machine's elevation
// model (its folder kept in the machine's settings), from a table typed or pasted, or both, and,
// once "Traçar perfil" has read it, the verdict over the ground: the worst point, the heights that
// clear 60 % of the first Fresnel zone, the elevation angles, the loss the obstacles add, and the
// profile's chart. The trace itself is Link::traceProfile (link/ground/trace.h); the page runs it
// on a thread of its own, so the window never waits for the model, and keeps only the read of
// now: each read has an id, and the result of one abandoned (another trace, another folder, a
// site changed, the page closed) is dropped even when it was already posted. The page keeps its
// inputs while it is not built (it is built when first shown) and the last profile traced with
// what it was traced from: when the boxes say something else, the page says the profile is from
// earlier data. Errors in what was typed go to the error display, naming the box, and leave no
// verdict on the page.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QWidget>

#include "link/ground/ground.h"
#include "link/ground/profiletext.h"
#include "link/ground/trace.h"
#include "link/model/computation.h"
#include "platform/services.h"

namespace Platform {
class ElevationModel;
}

namespace Ui {
class TProfilePage;
}

class TProfilePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TProfilePage)

public:
    // What the page needs of its window.
    struct Window
    {
        Platform::Services services;
        std::function<std::string()> typedDistance; // "Distância em KM" as typed
        std::function<std::string()> typedFrequency; // "Frequência em Ghz" as typed
        std::function<std::optional<Link::Computation>()> lastComputation;
        std::function<void(const QString &distance)> useDistance; // types it in, as a user
    };

    explicit TProfilePage(QWidget *parent = nullptr);
    ~TProfilePage() override;

    void setWindow(Window window);

    Link::GroundInputs inputs() const;
    // Puts a link's ground in, as typed; the profile traced before goes.
    void setInputs(const Link::GroundInputs &inputs);

    // The last profile traced; none before the first one, and after a trace that was refused.
    const std::optional<Link::TracedProfile> &profile() const { return m_profile; }
    // What a trace would be asked for now: the boxes, the calculator's frequency and distance,
    // the separator and the model's folder (when the model is used).
    Link::TraceRequest request() const;
    // The profile was traced from other boxes, frequency, distance, separator or folder than now.
    bool isStale() const;
    // The profile was traced from other sites, heights, table, k or folder than the page's now.
    bool groundChanged() const;
    // A profile is being read.
    bool isReading() const { return m_reader.joinable(); }

    // "Traçar perfil": reads what was typed (an error names the box) and the ground, then shows
    // the verdict. The model is read on a thread of its own: traced() tells when it is over.
    void trace();
    // Names the typed distance against the sites' one again; and the loss's figures, for the last
    // computation.
    void refresh();

    void setVisible(bool visible) override;

Q_SIGNALS:
    void traced();

private:
    void build();
    void chooseFolder();
    void useDistance();
    void openLargerChart();
    void showFolder();
    void showGeometry();
    void showProfile();
    void showStale();
    void finishTrace(std::uint64_t read, Link::TraceOutcome outcome);
    void stopReading();
    void guarded(const std::function<void()> &handler);

    std::unique_ptr<Ui::TProfilePage> ui;
    Window m_window;
    Link::GroundInputs m_inputs; // while the page is not built
    std::optional<Link::TracedProfile> m_profile;
    // The model, kept open between profiles; used by one read at a time, which fills it in.
    std::shared_ptr<std::unique_ptr<Platform::ElevationModel>> m_model;
    QString m_modelFolder;
    std::thread m_reader;
    std::shared_ptr<std::atomic<bool>> m_abandoned;
    std::uint64_t m_read = 0; // the id of the read of now; results of others are dropped
};
