// A finished game as the file a player keeps: the tags a reader of records looks for, and the
// turns as the server stored them, whatever the end.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/server_message.h"
#include "remote/game_record_file.h"
#include "remote/remote_game.h"

namespace Tolvane {
namespace {

using protocol::EndReason;

const std::vector<std::string> FOUR_TURNS{"d2", "d6", "a7", "b6"};

// A watcher's end of game K4MXRT, told the game as the server has it.
RemoteGame watched(std::vector<std::string> turns, std::optional<protocol::Ending> ending,
                   std::string white = "Ann", std::string black = "Łucja") {
    protocol::ServerMessage game;
    game.kind = protocol::ServerKind::GAME;
    game.code = "K4MXRT";
    game.turns = std::move(turns);
    game.started = true;
    game.whiteName = std::move(white);
    game.blackName = std::move(black);
    game.clock = *protocol::readClock("3+2").clock;
    game.ending = ending;
    RemoteGame remote = RemoteGame::watching("K4MXRT");
    remote.receive(protocol::writeServer(game));
    return remote;
}

TEST(GameRecordFile, AWholeFileHasTheTagsABlankLineAndTheNumberedTurns) {
    const RemoteGame game = watched(FOUR_TURNS, protocol::Ending{Side::White, EndReason::TIME});
    EXPECT_EQ(gameRecordFile(game, "2027.01.04"),
              "[White \"Ann\"]\n"
              "[Black \"Łucja\"]\n"
              "[Date \"2027.01.04\"]\n"
              "[Clock \"3+2\"]\n"
              "[Result \"1-0\"]\n"
              "[Reason \"time\"]\n"
              "[Game \"K4MXRT\"]\n"
              "\n"
              "1. d2 d6 2. a7 b6 1-0\n");
}

TEST(GameRecordFile, TheResultAndReasonOfEachEnd) {
    struct Case {
        const char* name;
        std::optional<protocol::Ending> ending;
        const char* result;
        const char* reason;
    };
    const Case cases[] = {
        {"White wins on time", protocol::Ending{Side::White, EndReason::TIME}, "1-0", "time"},
        {"Black wins, White resigned", protocol::Ending{Side::Black, EndReason::RESIGNED}, "0-1",
         "resigned"},
        {"a draw agreed", protocol::Ending{std::nullopt, EndReason::AGREED}, "1/2-1/2", "agreed"},
        {"a draw by repetition", protocol::Ending{std::nullopt, EndReason::REPETITION}, "1/2-1/2",
         "repetition"},
        // Counts for nobody: no result, though the reason is told.
        {"aborted", protocol::Ending{std::nullopt, EndReason::ABORTED}, "*", "aborted"},
        {"still under way", std::nullopt, "*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteGame game = watched(FOUR_TURNS, c.ending);
        const std::string file = gameRecordFile(game, "2027.01.04");
        EXPECT_EQ(resultTag(game), c.result);
        EXPECT_NE(file.find("[Result \"" + std::string(c.result) + "\"]\n"), std::string::npos)
            << file;
        EXPECT_NE(file.find("[Reason \"" + std::string(c.reason) + "\"]\n"), std::string::npos)
            << file;
        // The turns end with the same result, as the header says.
        EXPECT_NE(file.find("2. a7 b6 " + std::string(c.result) + "\n"), std::string::npos) << file;
    }
}

TEST(GameRecordFile, PlayersWithoutANameAndAGameWithoutTurns) {
    const RemoteGame game = watched({}, protocol::Ending{std::nullopt, EndReason::ABORTED}, "", "");
    const std::string file = gameRecordFile(game, "2027.01.04");
    EXPECT_NE(file.find("[White \"?\"]\n[Black \"?\"]\n"), std::string::npos) << file;
    EXPECT_EQ(file.substr(file.find("\n\n")), "\n\n*\n");
}

}  // namespace
}  // namespace Tolvane
