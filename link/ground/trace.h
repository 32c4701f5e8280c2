#pragma once

// Tracing a profile, with no widgets: the page's typed texts are read (an error names the box),
// the ground between the sites comes from the elevation model, from the typed table or from
// both, and the profile is analysed. The page runs it on a thread of its own and keeps what it
// returns; a traced profile carries what it was traced from, so that the page can tell when the
// boxes no longer say the same, and which computation it goes with.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/ground/ground.h"
#include "link/ground/profile.h"
#include "link/ground/profiletext.h"
#include "link/ground/sites.h"
#include "link/model/computation.h"

namespace Link {

// What was typed, read.
struct TypedGround
{
    Site a;
    Site b;
    double antennaAM = 0;
    double antennaBM = 0;
    double frequencyGhz = 0;
    std::vector<ProfileSample> table; // empty when none was typed
    SitesGeometry geometry;
};

// Why what was typed cannot be traced, naming the box: "Latitude de A: espera …".
struct TypedError
{
    std::string message;
};

std::variant<TypedGround, TypedError> readTypedGround(const TraceRequest &request);

// The two sites alone, as the page shows their distance while they are typed: an error names the
// first box that cannot be read and what it expects.
struct TypedSites
{
    Site a;
    Site b;
    SitesGeometry geometry;
};
std::variant<TypedSites, TypedError> readSites(const GroundInputs &inputs, char separator);

// Why the model gave no ground, in the user's words; `point` is the index, among the points
// asked for, of the first point the failure is about.
struct GroundFailure
{
    std::string message;
    std::optional<std::size_t> point;
};

// The elevation model as a trace uses it, from one thread at a time.
class GroundModel
{
public:
    virtual ~GroundModel() = default;
    // The size of the model's cell at the site, in metres: the step to sample the ground at. It may
    // read the tiles the site lies in; it gives up, with an empty failure, once `abandoned` is set.
    virtual std::variant<double, GroundFailure> cellSizeM(
        const Site &site, const std::atomic<bool> *abandoned) = 0;
    // The ground's height at each point; gives up, with an empty failure, once `abandoned` is set.
    virtual std::variant<std::vector<double>, GroundFailure> heights(
        const std::vector<PathPoint> &points, const std::atomic<bool> *abandoned) = 0;
};

// What a trace gives: the profile, or none and why (the status line); a status may come with a
// profile too, when the model failed and the typed table gave the ground.
struct TraceOutcome
{
    std::optional<TracedProfile> profile;
    std::string status;
    bool abandoned = false;
};

// Traces the profile of what was read. `openModel` gives the model of the request's folder; it is
// called only when the model is used, and may throw std::runtime_error with the user's text (no
// reader installed), in which case the table alone gives the ground when one was typed.
TraceOutcome traceProfile(const TraceRequest &request, const TypedGround &typed,
    const std::function<GroundModel &()> &openModel, const std::atomic<bool> *abandoned);

// True when the profile was traced with the computation's frequency and distance, read with the
// same separator: its loss may be taken from that computation's level.
bool belongsTo(const TracedProfile &profile, const Computation &computation);

} // namespace Link
