/*
 * Turns the current state of a game between people into one flat JSON object, appended field by
 * field from a single reading of the clocks, and hands the same game on to be written as a record
 * file.
 */
#include "app/friend_table.h"

#include <string>

#include "app/json_text.h"
#include "protocol/clock.h"
#include "protocol/server_message.h"
#include "remote/friend_match.h"
#include "remote/game_record_file.h"
#include "ui/clock_text.h"

namespace Tolvane {

namespace {

// `value` goes in unquoted, so text must pass through jsonQuoted first while numbers and true go
// bare: field("watchers", "2") gives "watchers":2 and a comma.
std::string field(const char* name, const std::string& value, bool last = false) {
    return jsonQuoted(name) + ":" + value + (last ? "" : ",");
}

}  // namespace

std::string friendTable(const FriendMatch* match, std::chrono::steady_clock::time_point now) {
    if (!match) return "{\"shown\":false}";
    const RemoteGame& remote = match->remote();
    const RemoteGame::Table& table = remote.table();
    const auto clocks = match->clocks(now);
    const auto& ending = remote.ending();

    std::string json = "{" + field("shown", "true");
    json += field("code", jsonQuoted(remote.code()));
    json += field("whiteName", jsonQuoted(table.whiteName));
    json += field("blackName", jsonQuoted(table.blackName));
    // No clock: no setting and no times, "" each.
    json += field("clock", jsonQuoted(clocks ? protocol::writeClock(table.clock) : ""));
    json += field("white", jsonQuoted(clocks ? clockText(clocks->whiteMs) : ""));
    json += field("black", jsonQuoted(clocks ? clockText(clocks->blackMs) : ""));
    // Without a clock these are 0, the number a side with no time left would also give; the empty
    // "clock" field tells the two apart.
    json += field("whiteMs", std::to_string(clocks ? clocks->whiteMs : 0));
    json += field("blackMs", std::to_string(clocks ? clocks->blackMs : 0));
    const char* running = "";
    // Stays "" also when the game has clocks but neither is running.
    if (clocks && clocks->running) running = *clocks->running == Side::White ? "white" : "black";
    json += field("running", jsonQuoted(running));
    json += field("watchers", std::to_string(table.watchers));
    json += field("result", jsonQuoted(ending ? resultTag(remote) : ""));
    // The closing field passes true to drop its comma, which JSON forbids before the brace; a
    // field added after it must take that over.
    json +=
        field("reason",
              jsonQuoted(ending ? std::string(protocol::endReasonName(ending->reason)) : ""), true);
    return json + "}";
}

std::string friendRecordFile(const FriendMatch* match, const std::string& date) {
    return match ? gameRecordFile(match->remote(), date) : "";
}

}  // namespace Tolvane
