// A generated statement as a tree of typed fragments: each node is text with holes that its
// children fill. The tree lets a failing case shrink: a node gives way to a literal of its type,
// to one of its children of the same type, or (an optional clause) to nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace querygen {

// The SQL type a fragment stands for; Clause is any piece that is not a value.
enum class Ty { Num, Text, Date, Bool, Clause };

struct Node {
    Ty ty = Ty::Clause;
    std::vector<std::string> text{""}; // one more than kids: text, kid, text, kid, ..., text
    std::vector<Node> kids;
    bool optional = false;     // a clause the statement may go without
    bool has_column = false;   // reads a column somewhere inside
    bool operator_top = false; // an operator expression at the top (unary or binary)
    bool pinned = false;       // must keep reading a column however it shrinks (a GROUP BY key)
    bool frozen = false;       // never shrinks: one of several copies that must stay alike

    Node() = default;
    explicit Node(Ty t) : ty(t) {}
    Node& operator<<(const std::string& s);
    Node& operator<<(const char* s) { return *this << std::string(s); }
    Node& operator<<(Node kid);
    std::string render() const;
    bool empty() const { return kids.empty() && text.size() == 1 && text[0].empty(); }
};

// A leaf of the given type holding exactly this text.
Node leaf(Ty ty, const std::string& text);

// Builders of the common shapes: a binary operator (an operator operand keeps its parentheses,
// as Oracle gives || the precedence of + and -), a call, a kid between two texts.
Node op(Ty ty, Node a, const std::string& o, Node b);
Node call(Ty ty, const std::string& name, std::vector<Node> args, const std::string& tail = "");
Node wrap(Ty ty, const std::string& before, Node kid, const std::string& after);

// An operand that Oracle converts where it stands (a text read as a number beside one, a number
// in a concatenation): `function` is TO_NUMBER, TO_CHAR or TO_DATE, `more` the arguments the
// call takes after the operand (", 'DD-MON-RR'"). It renders marked, so that implicit_form gives
// the statement as written and explicit_form with the conversion as a call. It never shrinks, as
// out of its place the operand would not be converted.
Node implicitly(const std::string& function, Node operand, const std::string& more = "");
std::string implicit_form(const std::string& sql);
std::string explicit_form(const std::string& sql);

// Shrinks parts while still_fails(parts) holds, trying at most `budget` candidates; the parts
// stay the smallest failing form found.
void reduce(std::vector<Node>& parts, const std::function<bool(const std::vector<Node>&)>& still_fails,
            int budget);

} // namespace querygen
