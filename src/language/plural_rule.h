#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Tolvane {

// A catalogue's rule for choosing among the forms of a message that counts something: the
// header's "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : ...);", whose expression is C with one
// variable, n (?:, || and &&, comparisons, arithmetic, !, parentheses).
class PluralRule {
public:
    // English's rule: one form for 1, another for every other count.
    PluralRule();
    // The rule of a Plural-Forms value, or nothing when it is not one: no nplurals from 1 to
    // 16, an expression that does not parse, or one nested past all reason.
    static std::optional<PluralRule> parse(std::string_view value);

    // The form for count `n`, from 0 to forms() - 1; a rule that points past its own forms
    // gets the first, as gettext does.
    int form(std::uint64_t n) const;
    int forms() const { return forms_; }

private:
    enum class Op : std::uint8_t {
        N,
        NUMBER,
        NOT,
        MUL,
        DIV,
        MOD,
        ADD,
        SUB,
        LESS,
        GREATER,
        LESS_EQUAL,
        GREATER_EQUAL,
        EQUAL,
        NOT_EQUAL,
        AND,
        OR,
        CHOOSE
    };
    // The expression as a tree in one vector; a node's operands come before it.
    struct Node {
        Op op;
        std::uint64_t number = 0;
        int a = -1, b = -1, c = -1;
    };
    friend class PluralParser;

    std::uint64_t evaluate(int node, std::uint64_t n) const;

    std::vector<Node> nodes_;
    int root_ = -1;
    int forms_ = 2;
};

}  // namespace Tolvane
