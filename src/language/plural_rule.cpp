/*
 * Parses a catalogue's Plural-Forms value into an expression tree and evaluates it to pick the
 * form for a count. PluralRule::parse takes out nplurals and plural, and PluralParser turns the
 * latter into nodes appended to the rule's own vector, linked by index and not by pointer.
 * Operands are added before their operator, so the root of "n != 1" is node 2, over n at index 0
 * and the number at index 1. form() then walks the tree from the root and keeps the result within
 * the number of forms.
 */
#include "language/plural_rule.h"

#include <cctype>
#include <charconv>
#include <string>

namespace Tolvane {

namespace {

// Deeper than any language's rule by far, shallow enough that a hostile catalogue's parentheses
// cannot exhaust the stack.
constexpr int MOST_DEPTH = 64;
constexpr int MOST_FORMS = 16;
// Likewise for a chain of operators, which the evaluation descends.
constexpr std::size_t MOST_NODES = 1000;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The value of `key=` among the header's "key=value;" pairs, or nothing.
std::optional<std::string_view> field(std::string_view value, std::string_view key) {
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view pair = trimmed(value.substr(start, end - start));
        // Keys are compared whole, so "plural" does not match "nplurals"; the split is at the
        // first '=', which leaves the "==" of "plural=n==1 ? 0 : 1" in the value.
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == key)
            return trimmed(pair.substr(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// A recursive descent over C's precedence, loosest first: ?:, ||, &&, == !=, < > <= >=, + -,
// * / %, !, then n, a number or a parenthesis.
class PluralParser {
public:
    using Op = PluralRule::Op;

    PluralParser(std::string_view text, PluralRule& rule) : text_(text), rule_(rule) {}

    // The root node, or -1 when the text is not one whole expression.
    int whole() {
        const int root = choice();
        skipSpace();
        // Text left over after a full expression, as in "n 1", is refused too.
        return failed_ || at_ != text_.size() ? -1 : root;
    }

private:
    int choice() {
        // Parentheses, both branches of ?: and each ! deepen the recursion and count here or in
        // unary(). A failing return leaves depth_ raised, which no longer matters as failed_
        // already settles the result.
        if (++depth_ > MOST_DEPTH) return fail();
        const int test = either();
        int node = test;
        if (take("?")) {
            const int yes = choice();
            if (!take(":")) return fail();
            // The last operand is a choice again, so "n==1 ? 0 : n==2 ? 1 : 2" groups to the
            // right, as in C.
            node = add(Op::CHOOSE, test, yes, choice());
        }
        --depth_;
        return node;
    }
    int either() {
        int node = both();
        // The loop makes the operators group to the left; the same shape in the levels below reads
        // "n - 2 - 1" as (n - 2) - 1.
        while (take("||"))
            node = add(Op::OR, node, both());
        return node;
    }
    int both() {
        int node = equality();
        while (take("&&"))
            node = add(Op::AND, node, equality());
        return node;
    }
    int equality() {
        int node = comparison();
        for (;;) {
            if (take("=="))
                node = add(Op::EQUAL, node, comparison());
            else if (take("!="))
                node = add(Op::NOT_EQUAL, node, comparison());
            else
                return node;
        }
    }
    int comparison() {
        int node = sum();
        for (;;) {
            if (take("<="))
                node = add(Op::LESS_EQUAL, node, sum());
            else if (take(">="))
                node = add(Op::GREATER_EQUAL, node, sum());
            else if (take("<"))
                node = add(Op::LESS, node, sum());
            else if (take(">"))
                node = add(Op::GREATER, node, sum());
            else
                return node;
        }
    }
    int sum() {
        int node = product();
        for (;;) {
            if (take("+"))
                node = add(Op::ADD, node, product());
            else if (take("-"))
                node = add(Op::SUB, node, product());
            else
                return node;
        }
    }
    int product() {
        int node = unary();
        for (;;) {
            if (take("*"))
                node = add(Op::MUL, node, unary());
            else if (take("/"))
                node = add(Op::DIV, node, unary());
            else if (take("%"))
                node = add(Op::MOD, node, unary());
            else
                return node;
        }
    }
    int unary() {
        if (take("!")) {
            if (++depth_ > MOST_DEPTH) return fail();
            const int node = add(Op::NOT, unary());
            --depth_;
            return node;
        }
        return primary();
    }
    int primary() {
        skipSpace();
        if (take("n")) return add(Op::N);
        if (take("(")) {
            const int node = choice();
            return take(")") ? node : fail();
        }
        std::uint64_t number = 0;
        const char* first = text_.data() + at_;
        const auto [end, error] = std::from_chars(first, text_.data() + text_.size(), number);
        // A sign, any other non-digit and a number too big for 64 bits all fail here.
        if (error != std::errc() || end == first) return fail();
        at_ += static_cast<std::size_t>(end - first);
        const int node = add(Op::NUMBER);
        // add() gives -1 once the node limit is reached, which must not become an index.
        if (node >= 0) rule_.nodes_[static_cast<std::size_t>(node)].number = number;
        return node;
    }

    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    bool peek(std::string_view token) {
        skipSpace();
        return text_.substr(at_, token.size()) == token;
    }
    bool take(std::string_view token) {
        // "<" must not take the first half of "<=", nor "|" half of "||": the longer tokens are
        // always tried first by the callers.
        if (!peek(token)) return false;
        at_ += token.size();
        return true;
    }
    int add(Op op, int a = -1, int b = -1, int c = -1) {
        // Since a failure is never cleared, the parsing methods may go on with -1 as an operand:
        // no operator is built on it, and whole() gives -1 in the end.
        if (failed_ || rule_.nodes_.size() >= MOST_NODES) return fail();
        rule_.nodes_.push_back({op, 0, a, b, c});
        return static_cast<int>(rule_.nodes_.size()) - 1;
    }
    int fail() {
        failed_ = true;
        return -1;
    }

    std::string_view text_;
    PluralRule& rule_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// The rule kept for a catalogue whose header names none: n != 1, so a count of 1 evaluates to 0
// and any other count to 1.
PluralRule::PluralRule() {
    nodes_ = {{Op::N}, {Op::NUMBER, 1}, {Op::NOT_EQUAL, 0, 0, 1}};
    root_ = 2;
}

std::optional<PluralRule> PluralRule::parse(std::string_view value) {
    const auto count = field(value, "nplurals");
    const auto expression = field(value, "plural");
    if (!count || !expression) return std::nullopt;
    int forms = 0;
    const auto [end, error] = std::from_chars(count->data(), count->data() + count->size(), forms);
    // The whole field must be the number: "2x" leaves text behind and is refused, and the range
    // keeps forms_ between 1 and MOST_FORMS.
    if (error != std::errc() || end != count->data() + count->size() || forms < 1 ||
        forms > MOST_FORMS)
        return std::nullopt;
    PluralRule rule;
    // The constructor has already put in its three nodes; dropping them lets the parsed tree start
    // at index 0.
    rule.nodes_.clear();
    rule.forms_ = forms;
    rule.root_ = PluralParser(*expression, rule).whole();
    if (rule.root_ < 0) return std::nullopt;
    return rule;
}

int PluralRule::form(std::uint64_t n) const {
    const std::uint64_t index = evaluate(root_, n);
    // An index out of range falls back to form 0: with nplurals=2, a rule that yields 5 gives 0.
    return index < static_cast<std::uint64_t>(forms_) ? static_cast<int>(index) : 0;
}

std::uint64_t PluralRule::evaluate(int index, std::uint64_t n) const {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    // Operands are evaluated only when called, so &&, || and ?: skip the side they do not need, as
    // in C.
    const auto a = [&] { return evaluate(node.a, n); };
    const auto b = [&] { return evaluate(node.b, n); };
    switch (node.op) {
        case Op::N:
            return n;
        case Op::NUMBER:
            return node.number;
        case Op::NOT:
            // Logic and comparisons give 1 or 0, which can serve as the form's index itself.
            return a() == 0;
        case Op::MUL:
            return a() * b();
        case Op::DIV: {
            // No count divides by zero in any real rule; a broken one gets 0, not a crash.
            const std::uint64_t divisor = b();
            return divisor == 0 ? 0 : a() / divisor;
        }
        case Op::MOD: {
            const std::uint64_t divisor = b();
            return divisor == 0 ? 0 : a() % divisor;
        }
        case Op::ADD:
            return a() + b();
        // Unsigned arithmetic wraps: n - 1 at n = 0 is 2^64 - 1, which as a final index form()
        // turns into 0.
        case Op::SUB:
            return a() - b();
        case Op::LESS:
            return a() < b();
        case Op::GREATER:
            return a() > b();
        case Op::LESS_EQUAL:
            return a() <= b();
        case Op::GREATER_EQUAL:
            return a() >= b();
        case Op::EQUAL:
            return a() == b();
        case Op::NOT_EQUAL:
            return a() != b();
        case Op::AND:
            return a() != 0 && b() != 0;
        case Op::OR:
            return a() != 0 || b() != 0;
        case Op::CHOOSE:
            return a() != 0 ? b() : evaluate(node.c, n);
    }
    return 0;
}

}  // namespace Tolvane
