#pragma once

#include <cmath>
#include <limits>

// What a match of games says about two players: the score, the Elo difference it stands for with
// its 95 % interval, and a sequential probability ratio test between two Elo differences. Each
// game scores 1, 1/2 or 0 for the first player; the figures come from the games' own variance
// (a trinomial: wins, draws, losses), not from a model of how often the players draw.
namespace Tolvane {

// The z of a two-sided 95 % interval.
inline constexpr double Z_95 = 1.959963984540054;

struct Tally {
    int wins = 0;
    int draws = 0;
    int losses = 0;

    int games() const { return wins + draws + losses; }
    // The mean score of a game, 1/2 for no games.
    double score() const {
        return games() == 0 ? 0.5 : (wins + 0.5 * draws) / static_cast<double>(games());
    }
    // The variance of one game's score about the mean; 0 for no games.
    double variance() const {
        if (games() == 0) return 0;
        const double s = score();
        const double sum =
            wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s;
        return sum / games();
    }
};

// The Elo difference at which the stronger side scores `score`: -400 log10(1/s - 1), infinite
// at 0 and 1, and at scores beyond them.
inline double eloFromScore(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    return -400 * std::log10(1 / score - 1);
}

// The expected score of a side `elo` points stronger.
inline double scoreFromElo(double elo) {
    return 1 / (1 + std::pow(10.0, -elo / 400));
}

struct EloEstimate {
    double elo = 0;
    double lower = 0;  // the 95 % interval, from the score's plus or minus 1.96 standard errors
    double upper = 0;
};

// The Elo difference of `tally` with its interval: the score's standard error is the games'
// standard deviation over the root of their number, and both ends map through eloFromScore.
inline EloEstimate eloOf(const Tally& tally) {
    const double s = tally.score();
    const double error = tally.games() == 0 ? 0 : std::sqrt(tally.variance() / tally.games());
    return {eloFromScore(s), eloFromScore(s - Z_95 * error), eloFromScore(s + Z_95 * error)};
}

// The log-likelihood ratio of "the first side is elo1 stronger" against "elo0 stronger" after
// `tally`: each game's score taken as normal about the expected score of either, with the
// games' own variance, which gives n (s1 - s0) (2 s - s0 - s1) / (2 variance). Zero while every
// game ended alike, whose variance says nothing yet.
inline double logLikelihoodRatio(const Tally& tally, double elo0, double elo1) {
    const double variance = tally.variance();
    if (variance <= 0) return 0;
    const double s0 = scoreFromElo(elo0);
    const double s1 = scoreFromElo(elo1);
    return tally.games() * (s1 - s0) * (2 * tally.score() - s0 - s1) / (2 * variance);
}

// A sequential probability ratio test of H0 (elo0) against H1 (elo1), with `alpha` the chance of
// accepting H1 when H0 holds and `beta` that of accepting H0 when H1 holds.
struct Sprt {
    double elo0 = 0;
    double elo1 = 5;
    double alpha = 0.05;
    double beta = 0.05;

    enum class Verdict { CONTINUE, H0, H1 };

    // H0 is accepted at or below ln(beta / (1 - alpha)), H1 at or above ln((1 - beta) / alpha).
    double lowerBound() const { return std::log(beta / (1 - alpha)); }
    double upperBound() const { return std::log((1 - beta) / alpha); }

    Verdict verdict(double llr) const {
        if (llr >= upperBound()) return Verdict::H1;
        if (llr <= lowerBound()) return Verdict::H0;
        return Verdict::CONTINUE;
    }
    Verdict verdict(const Tally& tally) const {
        return verdict(logLikelihoodRatio(tally, elo0, elo1));
    }
};

}  // namespace Tolvane
