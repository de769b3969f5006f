/*
 * Turns a game's optional fields into values for a statement and the kept numbers back into types,
 * with NULL for an absent field and a fallback, not an error, for a number that matches no case.
 */
#include "server/stored_columns.h"

namespace Tolvane::stored_columns {

Value hashValue(const std::string& hash) {
    if (hash.empty()) return nullptr;
    return std::string_view(hash);
}

Value soughtValue(const std::optional<protocol::SideChoice>& sought) {
    if (!sought) return nullptr;
    return static_cast<std::int64_t>(*sought);
}

std::array<Value, 2> offerValues(const std::optional<protocol::OpenOffer>& offer) {
    if (!offer) return {nullptr, nullptr};
    return {static_cast<std::int64_t>(offer->offer), std::int64_t{pieceOf(offer->side)}};
}

std::optional<Side> winnerOf(std::int64_t kept) {
    if (kept == pieceOf(Side::White)) return Side::White;
    if (kept == pieceOf(Side::Black)) return Side::Black;
    return std::nullopt;
}

protocol::SideChoice soughtOf(std::int64_t kept) {
    using protocol::SideChoice;
    if (kept == static_cast<std::int64_t>(SideChoice::WHITE)) return SideChoice::WHITE;
    if (kept == static_cast<std::int64_t>(SideChoice::BLACK)) return SideChoice::BLACK;
    return SideChoice::EITHER;
}

protocol::OpenOffer offerOf(std::int64_t kind, std::int64_t side) {
    using protocol::Offer;
    const Offer offer =
        kind == static_cast<std::int64_t>(Offer::TAKE_BACK) ? Offer::TAKE_BACK : Offer::DRAW;
    // The side is kept through pieceOf, as a winner is, so winnerOf decodes it; a number of
    // neither side, such as 0, gives White.
    return {offer, winnerOf(side).value_or(Side::White)};
}

}  // namespace Tolvane::stored_columns
