/*
 * Builds the text of a game from what remote_game holds: the tags first, then the turns. The
 * result is worked out once and written twice, in its tag and after the last turn, so the two
 * agree.
 */
#include "remote/game_record_file.h"

#include "protocol/clock.h"
#include "protocol/server_message.h"
#include "rules/notation.h"

namespace Tolvane {

namespace {

// A tag's value within its quotes: a quote or a backslash escaped, as record readers expect.
std::string tag(std::string_view name, std::string_view value) {
    std::string line = "[" + std::string(name) + " \"";
    for (const char c : value) {
        // A name typed as A"B is written A\"B, so its quote does not end the value early.
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    return line + "\"]\n";
}

std::string playerName(const std::string& name) {
    return name.empty() ? "?" : name;
}

}  // namespace

std::string resultTag(const RemoteGame& game) {
    const auto& ending = game.ending();
    // Tested before the winner, since an aborted game without one would otherwise read as a draw.
    if (!ending || ending->reason == protocol::EndReason::ABORTED) return "*";
    if (!ending->winner) return "1/2-1/2";
    return *ending->winner == Side::White ? "1-0" : "0-1";
}

std::string gameRecordFile(const RemoteGame& game, std::string_view date) {
    const RemoteGame::Table& table = game.table();
    const std::string result = resultTag(game);
    std::string file = tag("White", playerName(table.whiteName));
    file += tag("Black", playerName(table.blackName));
    file += tag("Date", date);
    file += tag("Clock", protocol::writeClock(table.clock));
    file += tag("Result", result);
    file += tag("Reason",
                game.ending() ? std::string(protocol::endReasonName(game.ending()->reason)) : "");
    file += tag("Game", game.code());
    file += "\n";
    const std::string turns = writeRecord(game.stored());
    // Without turns the result stands alone, with no space before it.
    file += turns.empty() ? result : turns + " " + result;
    return file + "\n";
}

}  // namespace Tolvane
