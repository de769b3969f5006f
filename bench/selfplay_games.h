// The self-played games that record_selfplay writes to bench/selfplay_positions.txt, read back
// for the benchmarks and tests that play from their positions: a line beginning with '#' starts
// a game, and each other line is the code of one of its positions, in the order played.

#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Tolvane {

// The games of the file at `path`, each the codes of its positions; none if there is no file.
inline std::vector<std::vector<std::int64_t>> readSelfplayGames(
    const std::string& path = NINEMEN_SELFPLAY_POSITIONS) {
    std::vector<std::vector<std::int64_t>> games;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line[0] == '#')
            games.emplace_back();
        else if (!games.empty())
            games.back().push_back(std::stoll(line));
    }
    return games;
}

// Every `every`-th position of the recorded games, counted across them in the order played.
inline std::vector<std::int64_t> selfplayPositions(int every = 1) {
    std::vector<std::int64_t> codes;
    int index = 0;
    for (const std::vector<std::int64_t>& game : readSelfplayGames())
        for (const std::int64_t code : game)
            if (index++ % every == 0) codes.push_back(code);
    return codes;
}

}  // namespace Tolvane
