// Fits the whole-board evaluation's weights to the results of self-played games, Texel's way:
// the computer plays seeded games against itself, every position it meets is kept with the
// final result seen from its side to move, and per stage a logistic regression finds the
// weights whose evaluation best predicts those results. The games of the next round are played
// with the weights of the round before, the first with pieces alone (or, with `own`, the
// program's table). Prints the table for src/ai/evaluation_weights.h.
//   build/default/bench/tune_evaluation [games per round] [rounds] [depth] [deeper] [own]
// Game g of every round uses seed g (1 to games): its first 2 + g % 7 turns are drawn at random
// from that seed, for variety, and the rest are searched to a fixed depth with one turn in
// twenty at random. With `deeper` above 0, one side of each game (White in odd games, Black in
// even ones) searches that many turns deeper: the shallower side is then shut in far more
// often than in games between equals, and the fit sees what a blockade grows from. With `own`,
// the first round plays with the program's table instead of pieces alone: deeper games are
// dear, and a round that counts pieces alone teaches little at depth six. The games play on
// the machine's cores; deterministic all the same: the same command prints the same table.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ai/agent.h"
#include "ai/evaluation.h"
#include "ai/evaluation_weights.h"
#include "ai/position.h"
#include "rules/state.h"

namespace {

using namespace Tolvane;

constexpr int DRAWN_AFTER = 200;  // turns
constexpr int FEATURES = 2 * TERM_COUNT + 1;

struct Sample {
    Stage stage;
    std::array<double, FEATURES> x;  // mover's terms, opponent's negated, the move's constant
    double result;                   // 1 won, 0.5 drawn, 0 lost, for the side to move
};

std::array<double, FEATURES> featuresOf(const Terms& terms) {
    std::array<double, FEATURES> x{};
    for (int t = 0; t < TERM_COUNT; ++t) {
        x[t] = terms.mover[t];
        x[TERM_COUNT + t] = -terms.opponent[t];
    }
    x[2 * TERM_COUNT] = 1;
    return x;
}

// One game from seed `seed`; appends its positions, labelled with its result.
void playGame(std::uint32_t seed, int depth, int deeper, const EvaluationWeights& weights,
              std::vector<Sample>& samples) {
    std::mt19937 rng(seed);
    Agent agent(seed);
    agent.setEvaluationWeights(weights);
    const StrengthSettings settings{depth, std::chrono::milliseconds{0}, 5,
                                    Evaluation::WHOLE_BOARD};
    StrengthSettings deeperSettings = settings;
    deeperSettings.depth = depth + deeper;
    const Side deeperSide = seed % 2 == 1 ? Side::White : Side::Black;
    const int openingTurns = 2 + static_cast<int>(seed % 7);
    std::vector<std::pair<std::size_t, Side>> seen;  // sample index, side to move
    State state;
    std::optional<Side> winner;
    for (int turn = 0; turn < DRAWN_AFTER; ++turn) {
        if (state.isTerminal()) {
            winner = state.getNextTurn();
            break;
        }
        const std::int64_t code = state.serialize();
        std::int64_t next = 0;
        if (turn < openingTurns) {
            const std::set<std::int64_t> successors = state.getAllNextState();
            auto it = successors.begin();
            std::advance(it, std::uniform_int_distribution<int>(
                                 0, static_cast<int>(successors.size()) - 1)(rng));
            next = *it;
        } else {
            const Position position = Position::fromCode(code);
            seen.emplace_back(samples.size(), state.getTurn());
            samples.push_back({stageOf(position), featuresOf(countTerms(position)), 0});
            const bool deep = deeper > 0 && state.getTurn() == deeperSide;
            next = agent.choose(code, deep ? deeperSettings : settings);
        }
        state.deserialize(next);
    }
    for (const auto& [index, side] : seen)
        samples[index].result = !winner ? 0.5 : winner == side ? 1.0 : 0.0;
}

double sigmoid(double z) {
    return 1 / (1 + std::exp(-z));
}

struct Fit {
    std::array<double, FEATURES> theta{};  // in logits per unit of each feature
    double loss = 0;
    double lossBefore = 0;
    int samples = 0;
};

// Logistic regression of the results on one stage's features: Adam on standardised features,
// with a little L2 so that rare terms stay near zero.
Fit fitStage(const std::vector<Sample>& samples, Stage stage,
             const std::array<double, FEATURES>& start) {
    std::vector<const Sample*> mine;
    for (const Sample& s : samples)
        if (s.stage == stage) mine.push_back(&s);
    Fit fit;
    fit.samples = static_cast<int>(mine.size());
    if (mine.empty()) return fit;

    std::array<double, FEATURES> mean{}, scale{};
    for (const Sample* s : mine)
        for (int f = 0; f < FEATURES; ++f)
            mean[f] += s->x[f] / mine.size();
    for (const Sample* s : mine)
        for (int f = 0; f < FEATURES; ++f)
            scale[f] += (s->x[f] - mean[f]) * (s->x[f] - mean[f]) / mine.size();
    for (int f = 0; f < FEATURES; ++f) {
        scale[f] = std::sqrt(scale[f]);
        if (scale[f] < 1e-9) scale[f] = 0;  // a term that never varies here keeps weight 0
    }
    const int constant = 2 * TERM_COUNT;

    // Parameters on the standardised features: beta[f] = theta[f] * scale[f], plus an intercept.
    const auto lossOf = [&](const std::array<double, FEATURES>& beta, double intercept) {
        double loss = 0;
        for (const Sample* s : mine) {
            double z = intercept;
            for (int f = 0; f < constant; ++f)
                if (scale[f] > 0) z += beta[f] * (s->x[f] - mean[f]) / scale[f];
            const double p = std::clamp(sigmoid(z), 1e-9, 1 - 1e-9);
            loss -= s->result * std::log(p) + (1 - s->result) * std::log(1 - p);
        }
        return loss / mine.size();
    };
    std::array<double, FEATURES> beta{};
    double intercept = start[constant];
    for (int f = 0; f < constant; ++f) {
        beta[f] = start[f] * scale[f];
        intercept += start[f] * mean[f];
    }
    fit.lossBefore = lossOf(beta, intercept);

    constexpr double RATE = 0.02, L2 = 1e-4, B1 = 0.9, B2 = 0.999;
    std::array<double, FEATURES> m{}, v{};
    for (int step = 1; step <= 1500; ++step) {
        std::array<double, FEATURES> grad{};  // the last one is the intercept's
        for (const Sample* s : mine) {
            double z = intercept;
            for (int f = 0; f < constant; ++f)
                if (scale[f] > 0) z += beta[f] * (s->x[f] - mean[f]) / scale[f];
            const double error = sigmoid(z) - s->result;
            for (int f = 0; f < constant; ++f)
                if (scale[f] > 0) grad[f] += error * (s->x[f] - mean[f]) / scale[f];
            grad[constant] += error;
        }
        for (int f = 0; f < FEATURES; ++f) {
            double g = grad[f] / mine.size();
            if (f < constant) g += L2 * beta[f];
            m[f] = B1 * m[f] + (1 - B1) * g;
            v[f] = B2 * v[f] + (1 - B2) * g * g;
            const double mHat = m[f] / (1 - std::pow(B1, step));
            const double vHat = v[f] / (1 - std::pow(B2, step));
            const double delta = RATE * mHat / (std::sqrt(vHat) + 1e-8);
            if (f < constant)
                beta[f] -= delta;
            else
                intercept -= delta;
        }
    }
    fit.loss = lossOf(beta, intercept);
    // Back to the features' own units.
    fit.theta[constant] = intercept;
    for (int f = 0; f < constant; ++f) {
        fit.theta[f] = scale[f] > 0 ? beta[f] / scale[f] : 0;
        fit.theta[constant] -= fit.theta[f] * mean[f];
    }
    return fit;
}

// Weights in the evaluation's units: logits scaled so that a piece in the moving stage is worth
// PIECE_VALUE.
EvaluationWeights toWeights(const std::array<Fit, STAGE_COUNT>& fits) {
    const Fit& moving = fits[static_cast<int>(Stage::MOVING)];
    const double perPiece = (moving.theta[static_cast<int>(Term::PIECES)] +
                             moving.theta[TERM_COUNT + static_cast<int>(Term::PIECES)]) /
                            2;
    const double unit = PIECE_VALUE / std::max(perPiece, 1e-6);
    EvaluationWeights weights{};
    for (int s = 0; s < STAGE_COUNT; ++s) {
        for (int t = 0; t < TERM_COUNT; ++t) {
            weights[s].mover[t] = static_cast<int>(std::lround(fits[s].theta[t] * unit));
            weights[s].opponent[t] =
                static_cast<int>(std::lround(fits[s].theta[TERM_COUNT + t] * unit));
        }
        weights[s].tempo = static_cast<int>(std::lround(fits[s].theta[2 * TERM_COUNT] * unit));
    }
    return weights;
}

std::array<double, FEATURES> toLogits(const StageWeights& w, double unit) {
    std::array<double, FEATURES> theta{};
    for (int t = 0; t < TERM_COUNT; ++t) {
        theta[t] = w.mover[t] / unit;
        theta[TERM_COUNT + t] = w.opponent[t] / unit;
    }
    theta[2 * TERM_COUNT] = w.tempo / unit;
    return theta;
}

void printRow(const char* name, const StageWeights& w) {
    const auto row = [](const std::array<int, TERM_COUNT>& a) {
        std::string s = "{";
        for (int t = 0; t < TERM_COUNT; ++t)
            s += (t ? ", " : "") + std::to_string(a[t]);
        return s + "}";
    };
    std::printf("    // %s\n    {%s,\n     %s,\n     %d},\n", name, row(w.mover).c_str(),
                row(w.opponent).c_str(), w.tempo);
}

// Games 1 to `games` of a round, spread over the machine's cores; the samples in the games'
// order, whatever the threads' timing.
std::vector<Sample> playRound(int games, int depth, int deeper, const EvaluationWeights& weights) {
    const int threads = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
    std::vector<std::vector<Sample>> perGame(static_cast<std::size_t>(games));
    std::atomic<int> nextGame{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int g = nextGame++; g < games; g = nextGame++)
                playGame(static_cast<std::uint32_t>(g + 1), depth, deeper, weights,
                         perGame[static_cast<std::size_t>(g)]);
        });
    for (std::thread& worker : workers)
        worker.join();
    std::vector<Sample> samples;
    for (const std::vector<Sample>& game : perGame)
        samples.insert(samples.end(), game.begin(), game.end());
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::stoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::stoi(argv[2])) : 2;
    const int depth = argc > 3 ? std::clamp(std::stoi(argv[3]), 1, 8) : 4;
    const int deeper = argc > 4 ? std::clamp(std::stoi(argv[4]), 0, 4) : 0;
    const bool own = argc > 5 && std::string(argv[5]) == "own";
    constexpr const char* STAGES[] = {"placing", "moving", "flying"};

    // Unless `own`, the first round's games count pieces alone, so that the fit owes nothing to
    // the table it replaces.
    EvaluationWeights weights{};
    for (StageWeights& w : weights)
        w.mover[static_cast<int>(Term::PIECES)] = w.opponent[static_cast<int>(Term::PIECES)] =
            PIECE_VALUE;
    if (own) weights = EVALUATION_WEIGHTS;
    // Logits per evaluation unit to start the fit from: a piece as one logit at first.
    double unit = PIECE_VALUE;
    for (int round = 1; round <= rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Sample> samples = playRound(games, depth, deeper, weights);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf(
            "round %d: %d games (seeds 1 to %d) at depth %d, one side %d deeper, %zu "
            "positions, %.0f s\n",
            round, games, games, depth, deeper, samples.size(), seconds);
        std::array<Fit, STAGE_COUNT> fits{};
        for (int s = 0; s < STAGE_COUNT; ++s) {
            fits[s] = fitStage(samples, static_cast<Stage>(s), toLogits(weights[s], unit));
            std::printf("  %-8s %7d positions, log loss %.4f before, %.4f fitted\n", STAGES[s],
                        fits[s].samples, fits[s].lossBefore, fits[s].loss);
        }
        weights = toWeights(fits);
        const Fit& moving = fits[static_cast<int>(Stage::MOVING)];
        unit = PIECE_VALUE / std::max((moving.theta[0] + moving.theta[TERM_COUNT]) / 2, 1e-6);
        std::fflush(stdout);
    }
    std::printf("\ninline constexpr EvaluationWeights EVALUATION_WEIGHTS = {{\n");
    for (int s = 0; s < STAGE_COUNT; ++s)
        printRow(STAGES[s], weights[s]);
    std::printf("}};\n");
    return 0;
}
