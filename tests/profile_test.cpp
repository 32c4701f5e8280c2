#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/profile.h"
#include "numtext/numtext.h"
#include "tests/support/rows.h"

namespace {

using TestRows::PrintTo;

using Link::PathVerdict;
using Link::ProfileInput;
using Link::ProfileSample;

// A frequency whose wavelength is 10 cm: c / 2,99792458 GHz.
constexpr double tenCentimetresGhz = 2.99792458;

std::string fixed(double value, int decimals)
{
    return NumText::str(value, 0, decimals);
}

// Flat ground at sea level (over water) every `stepKm` from A to B.
std::vector<ProfileSample> flat(double pathKm, double stepKm)
{
    std::vector<ProfileSample> samples;
    const auto steps = static_cast<int>(pathKm / stepKm + 0.5);
    for (int i = 0; i <= steps; ++i)
        samples.push_back({ pathKm * i / steps, 0, 0 });
    return samples;
}

ProfileInput overWater(double pathKm, double stepKm, double antennasM, double k)
{
    return { flat(pathKm, stepKm), antennasM, antennasM, tenCentimetresGhz, k };
}

// 10 km, antennas of 20 m, and at mid-path a knife edge 30 m high.
ProfileInput knifeEdgeAtMidPath()
{
    return { { { 0, 0, 0 }, { 2.5, 0, 0 }, { 5, 30, 0 }, { 7.5, 0, 0 }, { 10, 0, 0 } }, 20, 20,
        tenCentimetresGhz, Link::standardK };
}

// 10 km from A, ground 100 m with a 10 m mast, to B, ground 60 m with a 10 m mast; a hill of 95 m
// at 2,5 km, and 40 m further on.
ProfileInput hillAtAQuarter()
{
    return { { { 0, 100, 0 }, { 2.5, 95, 0 }, { 5, 40, 0 }, { 7.5, 40, 0 }, { 10, 60, 0 } }, 10, 10,
        tenCentimetresGhz, Link::standardK };
}

// The same path with a 5 m water tank on the hill's top.
ProfileInput tankOnTheHill()
{
    ProfileInput input = hillAtAQuarter();
    input.samples[1].clutterM = 5;
    return input;
}

// The figures of a worked example, as the page shows them.
struct ExampleCase
{
    const char *name;
    std::function<ProfileInput()> input;
    PathVerdict verdict;
    double worstKm;
    std::string share; // 4 decimals
    std::string nu; // 3 decimals
    std::string lossDb; // 2 decimals
    std::string raiseBothM, raiseAOnlyM, raiseBOnlyM; // 2 decimals
    std::string elevationAtADeg, elevationAtBDeg; // 4 decimals
};

class Examples : public ::testing::TestWithParam<ExampleCase>
{
};

TEST_P(Examples, GiveTheirFigures)
{
    const ExampleCase &c = GetParam();
    const Link::ProfileResult r = Link::analyseProfile(c.input());
    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.points[r.worst].distanceKm, c.worstKm);
    EXPECT_EQ(fixed(r.worstClearanceShare, 4), c.share);
    EXPECT_EQ(fixed(r.knifeEdgeNu, 3), c.nu);
    EXPECT_EQ(fixed(r.diffractionLossDb, 2), c.lossDb);
    EXPECT_EQ(fixed(r.raiseBothM, 2), c.raiseBothM);
    EXPECT_EQ(fixed(r.raiseAOnlyM, 2), c.raiseAOnlyM);
    EXPECT_EQ(fixed(r.raiseBOnlyM, 2), c.raiseBOnlyM);
    EXPECT_EQ(fixed(r.elevationAtADeg, 4), c.elevationAtADeg);
    EXPECT_EQ(fixed(r.elevationAtBDeg, 4), c.elevationAtBDeg);
}

INSTANTIATE_TEST_SUITE_P(Worked, Examples,
    ::testing::Values(
        // 10 km over water, masts of 20 m, λ = 0,1 m, k = 4/3 (kR = 8 494 666,67 m). At mid-path
        // the bulge is 5000² / (2 kR) = 1,4715 m and the zone sqrt(0,1 × 5000² / 10 000) =
        // 15,8114 m: 18,5285 m clear, 1,1718 of the zone, the least share (both shrink towards
        // mid-path). ν = -√2 × 1,1718 = -1,657: no loss. Each antenna looks down by
        // D / (2 kR) = 5,886e-4 rad = 0,0337°.
        ExampleCase { "Flat", [] { return overWater(10, 0.5, 20, Link::standardK); },
            PathVerdict::Clear, 5, "1.1718", "-1.657", "0.00", "0.00", "0.00", "0.00", "-0.0337",
            "-0.0337" },
        // The same with masts of 5 m: 3,5285 m clear, 0,2232 of the zone; ν = -0,316, J = 6,9 +
        // 20 log10(sqrt(0,4156² + 1) − 0,4156) = 3,39 dB. Both masts rise by 0,6 × 15,8114 −
        // 3,5285 = 5,9583 m. One alone lifts the line by d2/D (d1/D) of its rise, so the need
        // weighs most near the other end: at 8 km (2 km from B) the zone is sqrt(160) = 12,6491 m,
        // the bulge 8000 × 2000 / (2 kR) = 0,9418 m, the need 7,5895 + 0,9418 − 5 = 3,5312 m and
        // A rises 3,5312 / 0,2 = 17,66 m (the greatest over the samples); B likewise.
        ExampleCase { "FlatWithLowMasts", [] { return overWater(10, 0.5, 5, Link::standardK); },
            PathVerdict::FresnelObstructed, 5, "0.2232", "-0.316", "3.39", "5.96", "17.66", "17.66",
            "-0.0337", "-0.0337" },
        // The edge stands 30 + 1,4715 − 20 = 11,4715 m above the line between the tops:
        // ν = 11,4715 × sqrt(2 × 10 000 / (0,1 × 5000 × 5000)) = 1,026, J(ν) = 6,9 +
        // 20 log10(sqrt(0,926² + 1) + 0,926) = 14,09 dB. Share -11,4715 / 15,8114 = -0,7255.
        // Both rise by 0,6 × 15,8114 + 11,4715 = 20,9584 m; one alone by twice that, since the
        // line at mid-path rises by half of what one end rises.
        ExampleCase { "KnifeEdgeAtMidPath", knifeEdgeAtMidPath, PathVerdict::NoLineOfSight, 5,
            "-0.7255", "1.026", "14.09", "20.96", "41.92", "41.92", "-0.0337", "-0.0337" },
        // Tops 110 m and 70 m; at 2,5 km the line is at 100 m, the bulge 2500 × 7500 / (2 kR) =
        // 1,1036 m, so 3,8964 m clear of a zone of sqrt(0,1 × 2500 × 7500 / 10 000) = 13,6931 m:
        // 0,2846. ν = -√2 × 0,2846 = -0,402, J = 2,70 dB. The need there, 0,6 × 13,6931 −
        // 3,8964 = 4,3195 m, is met by both rising 4,3195 m, A alone 4,3195 / 0,75 = 5,7593 m,
        // B alone 4,3195 / 0,25 = 17,2779 m. Elevations: (70 − 110) / 10 000 − 5,886e-4 rad at
        // A = -0,2629°, (110 − 70) / 10 000 − 5,886e-4 rad at B = 0,1955°.
        ExampleCase { "HillAtAQuarter", hillAtAQuarter, PathVerdict::FresnelObstructed, 2.5,
            "0.2846", "-0.402", "2.70", "4.32", "5.76", "17.28", "-0.2629", "0.1955" },
        // A 5 m tank on the hill's top leaves 3,8964 − 5 = -1,1036 m: no line of sight. Its top
        // is the only obstacle above the line, so the slopes from both ends cross there:
        // ν = 1,1036 × sqrt(2 × 10 000 / (0,1 × 2500 × 7500)) = 0,114, J = 6,9 +
        // 20 log10(sqrt(0,014² + 1) + 0,014) = 7,02 dB. Need 8,2159 + 1,1036 = 9,3195 m; A alone
        // 12,4260 m, B alone 37,2779 m.
        ExampleCase { "TankOnTheHill", tankOnTheHill, PathVerdict::NoLineOfSight, 2.5, "-0.0806",
            "0.114", "7.02", "9.32", "12.43", "37.28", "-0.2629", "0.1955" }),
    RowName());

// One path, 50 km over water with masts of 60 m at λ = 0,1 m, under the three refraction factors.
// The zone at mid-path is sqrt(0,1 × 25 000² / 50 000) = 35,3553 m and the bulge there
// 25 000² / (2 k × 6 371 000) m.
struct RefractionCase
{
    const char *name;
    double k;
    PathVerdict verdict;
    std::string bulgeM; // at mid-path, 2 decimals
    std::string share;
    std::string nu;
    std::string lossDb;
};

class Refraction : public ::testing::TestWithParam<RefractionCase>
{
};

TEST_P(Refraction, ChangesTheVerdictOfOnePath)
{
    const RefractionCase &c = GetParam();
    const Link::ProfileResult r = Link::analyseProfile(overWater(50, 0.5, 60, c.k));
    ASSERT_EQ(r.points.size(), 101U);
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(Link::verdictText(r.verdict), Link::verdictText(c.verdict));
    EXPECT_EQ(fixed(r.points[50].bulgeM, 2), c.bulgeM);
    EXPECT_EQ(fixed(r.points[50].fresnelRadiusM, 4), "35.3553");
    EXPECT_EQ(fixed(r.worstClearanceShare, 4), c.share);
    EXPECT_EQ(fixed(r.knifeEdgeNu, 3), c.nu);
    EXPECT_EQ(fixed(r.diffractionLossDb, 2), c.lossDb);
}

INSTANTIATE_TEST_SUITE_P(KFactors, Refraction,
    ::testing::Values(
        // Bulge 36,79 m: 23,21 m clear, 0,6565 of the zone.
        RefractionCase {
            "Standard", 4.0 / 3.0, PathVerdict::Clear, "36.79", "0.6565", "-0.928", "0.00" },
        // Bulge 49,05 m: 10,95 m clear, 0,3097; ν = -0,438, J = 2,43 dB.
        RefractionCase {
            "None", 1, PathVerdict::FresnelObstructed, "49.05", "0.3097", "-0.438", "2.43" },
        // Bulge 73,58 m, 13,58 m above the line: share -0,3840. Beyond the horizon, the slopes
        // from the tops touch the sea at sqrt(2 kR × 60) = 22,58 km from each end, and rise
        // (50 000 − 22 576) / (2 kR) − 60 / 22 576 = 5,707e-4 m per metre, to cross 14,27 m above
        // the line at mid-path: ν = 14,27 × sqrt(2 × 50 000 / (0,1 × 25 000²)) = 0,571,
        // J = 10,85 dB.
        RefractionCase { "BadCase", 2.0 / 3.0, PathVerdict::NoLineOfSight, "73.58", "-0.3840",
            "0.571", "10.85" }),
    RowName());

TEST(Verdicts, AreNamedInPortuguese)
{
    EXPECT_EQ(Link::verdictText(PathVerdict::Clear), "Livre");
    EXPECT_EQ(Link::verdictText(PathVerdict::FresnelObstructed),
        "Visada com a 1ª zona de Fresnel obstruída");
    EXPECT_EQ(Link::verdictText(PathVerdict::NoLineOfSight), "Sem visada");
}

// The heights that clear 60 %: raising the antennas by them leaves the worst point exactly at
// 0,6 of its zone, and the path clear.
enum class Raise { Both, AOnly, BOnly };

struct RaiseCase
{
    const char *name;
    std::function<ProfileInput()> input;
    Raise raise;
};

class RaisedAntennas : public ::testing::TestWithParam<RaiseCase>
{
};

TEST_P(RaisedAntennas, ClearSixtyPercentExactly)
{
    const RaiseCase &c = GetParam();
    ProfileInput input = c.input();
    const Link::ProfileResult before = Link::analyseProfile(input);
    ASSERT_NE(before.verdict, PathVerdict::Clear);
    switch (c.raise) {
    case Raise::Both:
        input.antennaAM += before.raiseBothM;
        input.antennaBM += before.raiseBothM;
        break;
    case Raise::AOnly:
        input.antennaAM += before.raiseAOnlyM;
        break;
    case Raise::BOnly:
        input.antennaBM += before.raiseBOnlyM;
        break;
    }
    const Link::ProfileResult after = Link::analyseProfile(input);
    EXPECT_NEAR(after.worstClearanceShare, 0.6, 1e-9);
    EXPECT_EQ(after.verdict, PathVerdict::Clear);
    EXPECT_EQ(after.raiseBothM, 0);
    EXPECT_EQ(after.raiseAOnlyM, 0);
    EXPECT_EQ(after.raiseBOnlyM, 0);
    EXPECT_EQ(after.diffractionLossDb, 0);
}

// Over water every 100 m, with masts of 5 m: the need is greatest near B when A alone rises, so
// the worst point moves.
ProfileInput lowMastsOverWater()
{
    ProfileInput input = overWater(10, 0.1, 5, Link::standardK);
    input.antennaBM = 12;
    return input;
}

INSTANTIATE_TEST_SUITE_P(Paths, RaisedAntennas,
    ::testing::Values(RaiseCase { "HillBoth", hillAtAQuarter, Raise::Both },
        RaiseCase { "HillAOnly", hillAtAQuarter, Raise::AOnly },
        RaiseCase { "HillBOnly", hillAtAQuarter, Raise::BOnly },
        RaiseCase { "KnifeEdgeBoth", knifeEdgeAtMidPath, Raise::Both },
        RaiseCase { "KnifeEdgeAOnly", knifeEdgeAtMidPath, Raise::AOnly },
        RaiseCase { "TankBOnly", tankOnTheHill, Raise::BOnly },
        RaiseCase { "WaterBoth", lowMastsOverWater, Raise::Both },
        RaiseCase { "WaterAOnly", lowMastsOverWater, Raise::AOnly },
        RaiseCase { "WaterBOnly", lowMastsOverWater, Raise::BOnly }),
    RowName());

TEST(Profile, LeavesWhatStandsAtTheEndsOut)
{
    // A 30 m building at each end, beside masts of 20 m, blocks nothing: the masts stand on them
    // or beside them, and the path is the flat one above.
    ProfileInput input = overWater(10, 0.5, 20, Link::standardK);
    input.samples.front().clutterM = 30;
    input.samples.back().clutterM = 30;
    const Link::ProfileResult r = Link::analyseProfile(input);
    EXPECT_EQ(r.verdict, PathVerdict::Clear);
    EXPECT_EQ(fixed(r.worstClearanceShare, 4), "1.1718");
}

TEST(Profile, WithoutAPathHasNoPoints)
{
    const ProfileInput good = overWater(10, 5, 20, Link::standardK);
    ProfileInput twoSamples = good;
    twoSamples.samples.erase(twoSamples.samples.begin() + 1);
    ProfileInput notRising = good;
    notRising.samples[1].distanceKm = 0;
    ProfileInput noFrequency = good;
    noFrequency.frequencyGhz = 0;
    ProfileInput noRefraction = good;
    noRefraction.k = 0;
    ASSERT_FALSE(Link::analyseProfile(good).points.empty());
    EXPECT_TRUE(Link::analyseProfile(twoSamples).points.empty());
    EXPECT_TRUE(Link::analyseProfile(notRising).points.empty());
    EXPECT_TRUE(Link::analyseProfile(noFrequency).points.empty());
    EXPECT_TRUE(Link::analyseProfile(noRefraction).points.empty());
}

// J(ν) of ITU-R P.526: about 6 dB at grazing, nothing from -0,78 down, and 13 + 20 log10(ν) for a
// large ν. The figures by hand from 6,9 + 20 log10(sqrt((ν − 0,1)² + 1) + ν − 0,1).
struct LossCase
{
    const char *name;
    double nu;
    std::string lossDb; // 3 decimals
};

class KnifeEdgeLoss : public ::testing::TestWithParam<LossCase>
{
};

TEST_P(KnifeEdgeLoss, FollowsP526)
{
    EXPECT_EQ(fixed(Link::knifeEdgeLossDb(GetParam().nu), 3), GetParam().lossDb);
}

INSTANTIATE_TEST_SUITE_P(Points, KnifeEdgeLoss,
    ::testing::Values(LossCase { "FarBelow", -3, "0.000" },
        LossCase { "AtTheLimit", -0.78, "0.000" },
        // sqrt(0,8799² + 1) − 0,8799 = 0,45210: 6,9 − 6,8953.
        LossCase { "JustAboveTheLimit", -0.7799, "0.005" },
        // sqrt(0,36 + 1) − 0,6 = 0,56619.
        LossCase { "HalfBelow", -0.5, "1.959" },
        // sqrt(0,01 + 1) − 0,1 = 0,90499: 6,9 − 0,8671.
        LossCase { "Grazing", 0, "6.033" },
        // sqrt(0,81 + 1) + 0,9 = 2,24536.
        LossCase { "One", 1, "13.926" },
        // 13 + 20 log10(100) = 53; exactly sqrt(99,9² + 1) + 99,9 = 199,805.
        LossCase { "Hundred", 100, "52.912" },
        // 13 + 20 log10(1000) = 73.
        LossCase { "Thousand", 1000, "72.920" }),
    RowName());

} // namespace
