#pragma once

// The link calculator's third page, "Perfil": the two sites typed as coordinates with each
// antenna's height, their distance and azimuths on the ellipsoid as they are typed, "Usar esta
// distância" to type that distance into the calculator, the ground from the machine's elevation
// model (its folder kept in the machine's settings), from a table typed or pasted, or both, and,
// once "Traçar perfil" has read it, the verdict over the ground: the worst point, the heights that
// clear 60 % of the first Fresnel zone, the elevation angles, the loss the obstacles add, and the
// profile's chart. Reading the model runs on a thread of its own, so the window never waits for
// it. The page keeps its inputs while it is not built (it is built when first shown) and the last
// profile traced, which the printed page shows. Errors in what was typed go to the error display,
// naming the box.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QWidget>

#include "link/ground/ground.h"
#include "link/ground/profiletext.h"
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

    // The last profile traced; none before the first one.
    const std::optional<Link::TracedProfile> &profile() const { return m_profile; }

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
    void showFolder();
    void showGeometry();
    void showProfile();
    void finishTrace(std::optional<Link::TracedProfile> profile, const QString &status);
    void stopReading();

    std::unique_ptr<Ui::TProfilePage> ui;
    Window m_window;
    Link::GroundInputs m_inputs; // while the page is not built
    std::optional<Link::TracedProfile> m_profile;
    std::shared_ptr<Platform::ElevationModel> m_model; // kept open between profiles
    QString m_modelFolder;
    std::thread m_reader;
    std::shared_ptr<std::atomic<bool>> m_abandoned;
};
