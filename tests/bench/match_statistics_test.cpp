// The ladder's statistics against figures worked out by hand: the Elo of a score, its interval
// from the games' variance, and the sequential test's ratio and verdict.

#include "match_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Tolvane::testing {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Equal where the expected value is infinite, within 1e-3 elsewhere.
void expectNear(double actual, double expected) {
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected);
    } else {
        EXPECT_NEAR(actual, expected, 1e-3);
    }
}

std::string nameOf(const Tally& t) {
    return std::to_string(t.wins) + "/" + std::to_string(t.draws) + "/" + std::to_string(t.losses);
}

TEST(MatchStatistics, EloOfAScore) {
    struct Case {
        double score;
        double elo;  // -400 log10(1/s - 1), worked out by hand
    };
    const std::vector<Case> cases = {
        {0.5, 0},    {0.75, 190.8485}, {0.25, -190.8485}, {10.0 / 11, 400}, {0.1, -381.6970},
        {0.0, -INF}, {1.0, INF},       {-0.2, -INF},      {1.3, INF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        expectNear(eloFromScore(c.score), c.elo);
        if (c.score > 0 && c.score < 1) {
            EXPECT_NEAR(scoreFromElo(c.elo), c.score, 1e-6);
        }
    }
}

TEST(MatchStatistics, ScoreAndVarianceOfTheGames) {
    struct Case {
        Tally tally;
        double score;
        double variance;  // of one game's score about the mean
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0.5, 0},
        {{6, 2, 2}, 0.7, 0.16},
        {{5, 0, 5}, 0.5, 0.25},
        {{20, 60, 20}, 0.5, 0.1},
        {{0, 7, 0}, 0.5, 0},
        {{3, 0, 0}, 1, 0},
        {{30, 55, 15}, 0.575, 0.106875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.tally));
        EXPECT_DOUBLE_EQ(c.tally.score(), c.score);
        EXPECT_NEAR(c.tally.variance(), c.variance, 1e-12);
    }
}

// The interval's ends are the score plus or minus 1.96 standard errors, mapped to Elo: for
// 6/2/2, 0.7 +- 1.96 * 0.4 / sqrt(10).
TEST(MatchStatistics, EloWithItsInterval) {
    struct Case {
        Tally tally;
        double elo;
        double lower;
        double upper;
    };
    const std::vector<Case> cases = {
        {{6, 2, 2}, 147.1907, -33.3994, 504.0333},
        {{5, 0, 5}, 0, -251.7769, 251.7769},
        {{20, 60, 20}, 0, -43.2904, 43.2904},
        {{30, 55, 15}, 52.5116, 7.5929, 99.2537},
        {{1, 0, 9}, -381.6970, -INF, -158.9852},  // the lower end falls below a score of 0
        {{0, 10, 0}, 0, 0, 0},                    // no spread: no interval
        {{10, 0, 0}, INF, INF, INF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.tally));
        const EloEstimate e = eloOf(c.tally);
        expectNear(e.elo, c.elo);
        expectNear(e.lower, c.lower);
        expectNear(e.upper, c.upper);
    }
}

// The ratio again, the long way: each game's score normal about s0 or s1 with the games'
// variance, the log of the two densities' ratio summed over the games one by one.
double ratioGameByGame(const Tally& t, double elo0, double elo1) {
    const double s0 = 1 / (1 + std::pow(10.0, -elo0 / 400));
    const double s1 = 1 / (1 + std::pow(10.0, -elo1 / 400));
    std::vector<double> games;
    games.insert(games.end(), t.wins, 1.0);
    games.insert(games.end(), t.draws, 0.5);
    games.insert(games.end(), t.losses, 0.0);
    double mean = 0;
    for (const double x : games)
        mean += x / games.size();
    double variance = 0;
    for (const double x : games)
        variance += (x - mean) * (x - mean) / games.size();
    double llr = 0;
    for (const double x : games)
        llr += ((x - s0) * (x - s0) - (x - s1) * (x - s1)) / (2 * variance);
    return llr;
}

TEST(MatchStatistics, LogLikelihoodRatio) {
    struct Case {
        Tally tally;
        double elo0;
        double elo1;
        double llr;  // n (s1 - s0) (2 s - s0 - s1) / (2 variance), worked out by hand
    };
    const std::vector<Case> cases = {
        {{60, 20, 20}, 0, 10, 1.7337}, {{30, 55, 15}, 0, 5, 0.4807},
        {{20, 60, 20}, 0, 5, -0.0259}, {{10, 80, 10}, -5, 5, 0},  // even, halfway between the two
        {{0, 12, 0}, 0, 5, 0},  // every game alike: no evidence yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.tally) + " for " + std::to_string(c.elo0) + " against " +
                     std::to_string(c.elo1));
        const double llr = logLikelihoodRatio(c.tally, c.elo0, c.elo1);
        EXPECT_NEAR(llr, c.llr, 1e-4);
        if (c.tally.variance() > 0) {
            EXPECT_NEAR(llr, ratioGameByGame(c.tally, c.elo0, c.elo1), 1e-9);
        }
    }
}

TEST(MatchStatistics, SprtBoundsAndVerdicts) {
    using Verdict = Sprt::Verdict;
    struct Case {
        const char* name;
        Sprt test;
        double llr;
        double lower;  // ln(beta / (1 - alpha))
        double upper;  // ln((1 - beta) / alpha)
        Verdict verdict;
    };
    const Sprt even{0, 5, 0.05, 0.05};
    const Sprt uneven{0, 5, 0.05, 0.10};
    const std::vector<Case> cases = {
        {"undecided", even, 0, -2.9444, 2.9444, Verdict::CONTINUE},
        {"just short of H1", even, 2.94, -2.9444, 2.9444, Verdict::CONTINUE},
        {"H1", even, 3.0, -2.9444, 2.9444, Verdict::H1},
        {"H0", even, -3.0, -2.9444, 2.9444, Verdict::H0},
        {"H1 at the bound", even, even.upperBound(), -2.9444, 2.9444, Verdict::H1},
        {"H0 at the bound", even, even.lowerBound(), -2.9444, 2.9444, Verdict::H0},
        {"H0 sooner with a larger beta", uneven, -2.5, -2.2513, 2.8904, Verdict::H0},
        {"H1 later with a larger beta", uneven, 2.85, -2.2513, 2.8904, Verdict::CONTINUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.test.lowerBound(), c.lower, 1e-4);
        EXPECT_NEAR(c.test.upperBound(), c.upper, 1e-4);
        EXPECT_EQ(c.test.verdict(c.llr), c.verdict);
    }
}

// The verdict of a tally is that of its ratio: a clear win accepts the gain, a clear loss the
// null hypothesis.
TEST(MatchStatistics, SprtVerdictOfATally) {
    struct Case {
        Tally tally;
        Sprt::Verdict verdict;
    };
    const Sprt test{0, 50, 0.05, 0.05};
    const std::vector<Case> cases = {
        {{70, 20, 10}, Sprt::Verdict::H1},
        {{10, 20, 70}, Sprt::Verdict::H0},
        {{3, 4, 3}, Sprt::Verdict::CONTINUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.tally));
        EXPECT_EQ(test.verdict(c.tally), c.verdict);
    }
}

}  // namespace
}  // namespace Tolvane::testing
