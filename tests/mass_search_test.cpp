// The tangent-sphere search, called directly: results against geometry computed here, the
// contact test's edges, keys during a search, and safety over many markings.

#include "support/harness.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../mass/lessons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

struct Mark {
    int mm, n, p;
};

struct Outcome {
    bool touched = false;
    double r = 0, x = 0, y = 0, z = 0;
    long passes = 0;
    uint64_t endUs = 0; // the virtual clock when the search returned
};

class Search : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        useHeadlessPlatform();
        setAdapter("vga");
        INITIALIZE();
    }

    // Sets the marks and the start point as the callers do.
    static void prepare(const std::vector<Mark> &marks) {
        INITIALIZE2();
        GETLAYER(S);
        CH = ' ';
        for (size_t i = 0; i < marks.size(); ++i) {
            LISTRECORD &l = LISTSPHERES[i + 1];
            l.XNUMB = int16_t(marks[i].mm);
            l.YNUMB = int16_t(marks[i].n);
            l.ZNUMB = int16_t(marks[i].p);
        }
        LISTEND = int(marks.size());
        RX = RY = RZ = 0;
        AVLOCATION(RX, RY, RZ);
        R = 1;
        SCANREG = 1;
    }

    static Outcome run(double rd, const std::string &keys = "<wait:50><Space>") {
        useHeadlessPlatform(keys);
        RD = rd;
        PROCESS(false, false, false, LISTSPHERES, CARRAY);
        return Outcome{ALLTOUCHED, R, RX, RY, RZ, TIMEINPROCESS, activePlatform().nowUs()};
    }

    static Outcome search(const std::vector<Mark> &marks, double rd = 0.001,
                          const std::string &keys = "<wait:50><Space>") {
        prepare(marks);
        return run(rd, keys);
    }

    static double dist(const Mark &a, const Mark &b) {
        const SPHERREC &p = S.at(a.mm, a.n, a.p), &q = S.at(b.mm, b.n, b.p);
        return std::sqrt((p.SMX - q.SMX) * (p.SMX - q.SMX) + (p.SMY - q.SMY) * (p.SMY - q.SMY) +
                         (p.SMZ - q.SMZ) * (p.SMZ - q.SMZ));
    }

    // Every sphere the cell table names, on both sides of the trench.
    static std::vector<Mark> namedSpheres() {
        MARKTABLE(MMNPARR);
        std::vector<Mark> out;
        for (int i = 1; i <= 12; ++i)
            for (int j = 1; j <= 5; ++j) {
                const MMNPREC &c = MMNPARR[size_t(i)][size_t(j)];
                if (c.MM == 0) continue;
                out.push_back({c.MM, c.N, c.P});
                out.push_back({c.MM + 10, c.N, c.P});
            }
        return out;
    }
};

// The gap between the found sphere and each mark.
double gapTo(const Outcome &o, const Mark &m) {
    const SPHERREC &c = S.at(m.mm, m.n, m.p);
    return std::sqrt((c.SMX - o.x) * (c.SMX - o.x) + (c.SMY - o.y) * (c.SMY - o.y) +
                     (c.SMZ - o.z) * (c.SMZ - o.z)) -
           o.r - 1000;
}

TEST_F(Search, TwoTouchingMarksSucceedAtOnceWithRadiusOne) {
    Outcome o = search({{1, 1, 1}, {11, 1, 1}});
    EXPECT_DOUBLE_EQ(RX, 1000);
    EXPECT_DOUBLE_EQ(RY, 0);
    EXPECT_DOUBLE_EQ(RZ, 1000);
    EXPECT_TRUE(o.touched);
    EXPECT_EQ(o.r, 1);
    EXPECT_EQ(o.passes, 2);
}

// The candidate starts at (1000, 0, 1000), exactly 1000 from both marks, so the gap is -R.
struct EdgeCase {
    double r, rd;
    bool contactAtOnce;
};

// A failing case shows its numbers rather than its bytes.
void PrintTo(const EdgeCase &c, std::ostream *os) {
    *os << "r " << c.r << ", rd " << c.rd
        << (c.contactAtOnce ? ", contact at once" : ", no contact");
}

class ContactEdge : public Search, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ContactEdge, GapDecidesContact) {
    const EdgeCase &c = GetParam();
    prepare({{1, 1, 1}, {11, 1, 1}});
    R = c.r;
    Outcome o = run(c.rd);
    EXPECT_TRUE(o.touched);
    EXPECT_EQ(o.passes == 2, c.contactAtOnce) << "passes " << o.passes;
    if (c.contactAtOnce) {
        EXPECT_EQ(o.r, c.r);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, ContactEdge,
                         ::testing::Values(EdgeCase{-0.5, 0.5, true},     // gap exactly RD
                                           EdgeCase{-0.25, 0.125, false}, // beyond RD
                                           EdgeCase{9.5, 0.001, true},    // overlap under 10
                                           EdgeCase{10, 0.001, false}));  // gap exactly -10

TEST_F(Search, EveryPairFindsTheSphereMidwayBetweenItsMarks) {
    std::vector<Mark> named = namedSpheres();
    ASSERT_EQ(named.size(), 38u);
    int n = 0;
    for (size_t i = 0; i < named.size(); ++i)
        for (size_t j = i + 1; j < named.size(); ++j) {
            const Mark &a = named[i], &b = named[j];
            Outcome o = search({a, b});
            double d = dist(a, b);
            // Start midway: both gaps are d/2 - 1 - 1000; within contact at once, else one
            // radius sweep closes the gap.
            double g = d / 2 - 1 - 1000;
            double rd = (a.n == 2 || b.n == 2) ? 0.01 : 0.001;
            double expected = (g <= rd && g > -10) ? 1 : d / 2 - 1000;
            ASSERT_TRUE(o.touched) << a.mm << a.n << a.p << " " << b.mm << b.n << b.p;
            EXPECT_NEAR(o.r, expected, 1e-6) << a.mm << a.n << a.p << " " << b.mm << b.n << b.p;
            EXPECT_NEAR(gapTo(o, a), gapTo(o, b), 2 * rd + 10);
            ++n;
        }
    EXPECT_EQ(n, 703);
}

TEST_F(Search, XiBetweenFourSymmetricMarks) {
    // Two mirror pairs: the start is their mean, equally far from all four centres.
    Outcome o = search({{2, 1, 3}, {12, 1, 3}, {3, 1, 3}, {13, 1, 3}});
    ASSERT_TRUE(o.touched);
    EXPECT_NEAR(o.x, 6000, 1e-9);
    EXPECT_NEAR(o.y, 0, 1e-9);
    EXPECT_NEAR(o.z, 4265.976, 1e-9);
    EXPECT_NEAR(o.r, std::sqrt(1000.0 * 1000 + 2154.7 * 2154.7) - 1000, 1e-6);
    EXPECT_EQ(numText(o.r * 0.93955), "1292.297"); // as the summary lists it
}

TEST_F(Search, PionBetweenThreeTouchingMarksIsTheInscribedSphere) {
    Outcome o = search({{1, 1, 1}, {1, 2, 1}, {2, 1, 1}}, 0.01);
    ASSERT_TRUE(o.touched);
    // Three centres 2000 apart: the sphere in their plane touches all at 2000/sqrt(3).
    EXPECT_NEAR(o.r, 2000 / std::sqrt(3.0) - 1000, 0.02);
    EXPECT_EQ(numText(o.r * 0.93955).substr(0, 6), "145.34");
}

// The sphere through four centres (Cramer's rule on the three bisector planes): a sphere that
// touches four unit spheres has its radius 1000 less.
double circumRadius(const std::vector<Mark> &m) {
    double p[4][3];
    for (int i = 0; i < 4; ++i) {
        const SPHERREC &c = S.at(m[size_t(i)].mm, m[size_t(i)].n, m[size_t(i)].p);
        p[i][0] = c.SMX;
        p[i][1] = c.SMY;
        p[i][2] = c.SMZ;
    }
    double a[3][3], b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = 0;
        for (int k = 0; k < 3; ++k) {
            a[i][k] = 2 * (p[i + 1][k] - p[0][k]);
            b[i] += p[i + 1][k] * p[i + 1][k] - p[0][k] * p[0][k];
        }
    }
    auto det = [](double q[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) -
               q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    double c[3], d = det(a);
    for (int k = 0; k < 3; ++k) {
        double t[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[i][j] = j == k ? b[i] : a[i][j];
        c[k] = det(t) / d;
    }
    return std::sqrt((p[0][0] - c[0]) * (p[0][0] - c[0]) + (p[0][1] - c[1]) * (p[0][1] - c[1]) +
                     (p[0][2] - c[2]) * (p[0][2] - c[2])) -
           1000;
}

TEST_F(Search, MuonAndKaonFindTheSphereThroughTheirFourCentres) {
    const std::vector<Mark> muon = {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {1, 1, 2}};
    Outcome o = search(muon, 0.01);
    ASSERT_TRUE(o.touched);
    EXPECT_NEAR(o.r, circumRadius(muon), 0.011);
    EXPECT_LE(o.r, circumRadius(muon)); // contact is reached from outside
    // The kaon's four spheres, moved into a cluster of their own as its lesson does.
    const std::vector<Mark> kaon = {{8, 1, 2}, {9, 1, 2}, {10, 1, 2}, {11, 1, 2}};
    prepare(kaon);
    const double moved[4][2] = {
        {11000, -154.7005}, {12000, 1577.3502}, {14000, 422.6497}, {13000, -1309.4009}};
    for (int i = 0; i < 4; ++i) {
        SPHERREC &s = S.at(8 + i, 1, 2);
        s.SMX = moved[i][0];
        s.SMY = moved[i][1];
    }
    RX = RY = RZ = 0;
    AVLOCATION(RX, RY, RZ);
    o = run(0.01);
    ASSERT_TRUE(o.touched);
    // The four lie in one level, on one circle: the sphere sits in their plane, on its centre.
    double ax = moved[0][0], ay = moved[0][1], bx = moved[1][0], by = moved[1][1], cx = moved[2][0],
           cy = moved[2][1];
    double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                 (cx * cx + cy * cy) * (ay - by)) /
                d;
    double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                 (cx * cx + cy * cy) * (bx - ax)) /
                d;
    double circle = std::hypot(ax - ux, ay - uy);
    EXPECT_NEAR(std::hypot(moved[3][0] - ux, moved[3][1] - uy), circle, 0.01);
    EXPECT_NEAR(o.r, circle - 1000, 0.011);
    EXPECT_NEAR(o.z, 2632.988, 0.1);
    EXPECT_EQ(numText(o.r * 0.93955), "495.636"); // as the summary lists it
}

TEST_F(Search, OneMirrorPairAmongFourStartsOnTheCentrePlane) {
    prepare({{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {13, 1, 2}});
    EXPECT_EQ(RY, 0);
    EXPECT_EQ(RX, 5000);
    EXPECT_DOUBLE_EQ(RZ, 2632.988 + std::sqrt(2154.7 * 2154.7 + 2000.0 * 2000.0));
    // Two mirror pairs: the mean of the four centres.
    prepare({{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {2, 1, 2}});
    EXPECT_DOUBLE_EQ(RX, (5000 + 5000 + 4000 + 4000) / 4.0);
    EXPECT_DOUBLE_EQ(RY, 0);
}

// A quadruple with no sphere touching all four: the search never succeeds.
const std::vector<Mark> kNoSolution = {{1, 1, 1}, {11, 1, 1}, {5, 1, 1}, {2, 1, 4}};

TEST_F(Search, EnterDoesNotStopASearchSpaceDoes) {
    Outcome o = search(kNoSolution, 0.001, "<wait:0><Enter><wait:40><Space>");
    EXPECT_FALSE(o.touched);
    EXPECT_GE(o.endUs, 40000u); // the Enter at once was read and ignored
    EXPECT_LT(o.endUs, 42000u); // the space ended it in the pass it arrived
    EXPECT_FALSE(KEYPRESSED());
}

TEST_F(Search, StoppedSearchShowsTheRadiusReached) {
    std::string path = makeTestFolder() + "/trace.txt";
    setTraceFile(path);
    Outcome o = search(kNoSolution, 0.001, "<wait:20><Space>");
    setTraceFile("");
    EXPECT_FALSE(o.touched);
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find(" text 20 60 15 ") != std::string::npos) last = line;
    EXPECT_HAS(last, "\"" + std::to_string(int(std::trunc(o.r))) + "\"");
}

TEST_F(Search, NoMarkingEverFaultsOrShowsANonNumber) {
    std::string path = makeTestFolder() + "/safety.txt";
    setTraceFile(path);
    std::vector<Mark> named = namedSpheres();
    std::vector<std::vector<Mark>> sets;
    for (const Mark &a : named) sets.push_back({a, a}); // the start on the marked centre
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, named.size() - 1);
    for (int k = 0; k < 150; ++k)
        sets.push_back({named[pick(rng)], named[pick(rng)], named[pick(rng)]});
    for (int k = 0; k < 150; ++k)
        sets.push_back({named[pick(rng)], named[pick(rng)], named[pick(rng)], named[pick(rng)]});
    int unsolved = 0;
    for (const auto &set : sets) {
        Outcome o = search(set, 0.001, "<wait:30><Space>");
        ASSERT_TRUE(std::isfinite(o.r) && std::isfinite(o.x) && std::isfinite(o.y) &&
                    std::isfinite(o.z));
        if (!o.touched) {
            ++unsolved;
            // Not given up early: it ran until the key came.
            EXPECT_GE(o.endUs, 30000u);
        } else {
            for (const Mark &m : set) EXPECT_LE(gapTo(o, m), 0.01 + 1e-9);
        }
    }
    setTraceFile("");
    EXPECT_GT(unsolved, 0);
    std::string text = readFile(path);
    for (const char *bad : {"nan", "inf", "NAN", "INF"}) EXPECT_LACKS(text, bad);
}

TEST_F(Search, MarkOnNoSphereEndsTheSearchWithItsMessage) {
    std::string path = makeTestFolder() + "/nosphere.txt";
    setTraceFile(path);
    prepare({{1, 1, 1}, {0, 1, 0}});
    Outcome o = run(0.001, "<Enter>");
    setTraceFile("");
    EXPECT_FALSE(o.touched);
    EXPECT_EQ(o.passes, 1);
    EXPECT_HAS(readFile(path), "\"TRY THAT AGAIN---PRESS ENTER\"");
}

struct TextCase {
    double v;
    const char *num, *xyz;
};

void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.v << " as \"" << c.num << "\" and \"" << c.xyz << '"';
}

class NumberTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTexts, CutAndTruncated) {
    EXPECT_EQ(numText(GetParam().v), GetParam().num);
    EXPECT_EQ(xyzText(GetParam().v), GetParam().xyz);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTexts,
                         ::testing::Values(TextCase{1627.375, "1627.375", "1627.375"},
                                           TextCase{105.0625, "105.062", "105.062"},
                                           TextCase{1736.5, "1736.500", "1736.500"},
                                           TextCase{1736.5 * 0.93955, "1631.528", "1631.528"},
                                           TextCase{12345.6, "1234.600", "12345.600"},
                                           TextCase{1000.05, "1000.050", "1000.050"},
                                           TextCase{-1000.5, "-100.500", "-1000.500"},
                                           TextCase{-0.25, "-0.250", "-0.250"},
                                           TextCase{-0.0004, "0.000", "0.000"},
                                           TextCase{0, "0.000", "0.000"},
                                           TextCase{1, "1.000", "1.000"},
                                           TextCase{0.9999, "0.999", "0.999"}));

} // namespace
