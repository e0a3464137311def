// Building, printing and shrinking the fragment trees of the query generator.
#include "query_generator/query_tree.h"

namespace querygen {

// Trees grow through operator<<, which alternates text and children, and the builders op, call,
// wrap and implicitly all rest on it. Rendering walks a tree depth first and joins its pieces into
// one string. Marks left by implicitly stay in that string until implicit_form or explicit_form
// resolves them. Shrinking works in place: reduce runs a Shrinker over the parts, which swaps each
// node for its smaller forms and keeps a swap only when the pinned nodes still read a column and
// the caller's still_fails accepts the whole set.
Node& Node::operator<<(const std::string& s)
{
    text.back() += s;
    return *this;
}

// Opens a new empty text after the child, so that later text lands behind it and text stays one
// longer than kids: n << "(" << kid << ")" leaves the texts "(" and ")" around one child.
Node& Node::operator<<(Node kid)
{
    has_column = has_column || kid.has_column;
    kids.push_back(std::move(kid));
    text.emplace_back();
    return *this;
}

namespace {

void append_fragment(std::string& out, const std::string& piece)
{
    // "-" before "-" would open a comment.
    if (!out.empty() && !piece.empty() && out.back() == '-' && piece.front() == '-')
        out += ' ';
    out += piece;
}

void render_into(const Node& n, std::string& out)
{
    for (size_t i = 0; i < n.kids.size(); ++i) {
        append_fragment(out, n.text[i]);
        render_into(n.kids[i], out);
    }
    append_fragment(out, n.text.back());
}

// The plainest value of a type, what a node shrinks to first.
std::string plainest(Ty ty)
{
    switch (ty) {
    case Ty::Num: return "1";
    case Ty::Text: return "'a'";
    case Ty::Date: return "DATE '2024-01-03'";
    case Ty::Bool: return "1 = 1";
    case Ty::Clause: break;
    }
    return "";
}

// Smaller forms of n, smallest first.
std::vector<Node> smaller_forms(const Node& n)
{
    std::vector<Node> forms;
    // An empty node is not offered emptiness again; accepting the same form over and over would
    // keep reduce looping until the budget ran out.
    if (n.optional && !n.empty()) {
        Node none(n.ty);
        none.optional = true;
        forms.push_back(none);
    }
    // A leaf has no children and so gets no plainest form, which also stops a node already
    // replaced by one from being replaced again.
    if (n.ty != Ty::Clause && !n.kids.empty())
        forms.push_back(leaf(n.ty, plainest(n.ty)));
    for (const Node& kid : n.kids)
        if (kid.ty == n.ty && n.ty != Ty::Clause)
            forms.push_back(kid);
    return forms;
}

bool reads_column(const Node& n)
{
    // Only a leaf's own flag counts. operator<< sets has_column on a parent once, and it goes
    // stale when a child is later shrunk in place.
    if (n.kids.empty())
        return n.has_column;
    for (const Node& kid : n.kids)
        if (reads_column(kid))
            return true;
    return false;
}

// A shrunk tree whose pinned nodes read no column leaves the grammar.
bool pins_hold(const Node& n)
{
    if (n.pinned && !n.empty() && !reads_column(n))
        return false;
    for (const Node& kid : n.kids)
        if (!pins_hold(kid))
            return false;
    return true;
}

struct Shrinker {
    std::vector<Node>& parts;
    const std::function<bool(const std::vector<Node>&)>& still_fails;
    int budget;
    bool changed = false;

    void visit(Node& n)
    {
        if (n.frozen)
            return;
        for (const Node& form : smaller_forms(n)) {
            if (budget <= 0)
                return;
            --budget;
            // The node is overwritten inside parts because still_fails takes the whole set; kept
            // restores it on refusal. The pin belongs to the place in the tree, so the new form
            // inherits it. All parts are checked, as the pinned node may be an ancestor of n.
            Node kept = n;
            const bool pinned = n.pinned;
            n = form;
            n.pinned = pinned;
            bool holds = true;
            for (const Node& part : parts)
                holds = holds && pins_hold(part);
            if (holds && still_fails(parts)) {
                changed = true;
                break;
            }
            n = std::move(kept);
        }
        for (Node& kid : n.kids)
            visit(kid);
    }
};

} // namespace

Node leaf(Ty ty, const std::string& text)
{
    Node n(ty);
    n.text[0] = text;
    return n;
}

namespace {

// The marks around an implicit conversion: open, the function's name, separator, the operand,
// the mark of the call's further arguments and those, close. Bytes no generated SQL holds.
constexpr char kConvertOpen = '\x01', kConvertName = '\x02', kConvertMore = '\x04', kConvertClose = '\x03';

std::string conversions(const std::string& sql, bool as_calls)
{
    std::string out;
    // Operands are copied character by character, so conversions nested in them resolve in the
    // same pass. Stopping at close - 1 lets the next step meet the close mark and write ")". With
    // the function TO_DATE, operand S and further arguments ", 'DD'", the result is TO_DATE(S,
    // 'DD') as a call and S otherwise.
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == kConvertOpen) {
            size_t name_end = sql.find(kConvertName, i);
            if (as_calls)
                out += sql.substr(i + 1, name_end - i - 1) + "(";
            i = name_end;
        } else if (sql[i] == kConvertMore) {
            const size_t close = sql.find(kConvertClose, i);
            if (as_calls)
                out += sql.substr(i + 1, close - i - 1);
            i = close - 1;
        } else if (sql[i] == kConvertClose) {
            if (as_calls)
                out += ")";
        } else {
            out += sql[i];
        }
    }
    return out;
}

} // namespace

Node implicitly(const std::string& function, Node operand, const std::string& more)
{
    // Being a Clause keeps smaller_forms from lifting this node into its parent's place, which
    // frozen alone would not prevent.
    Node n(Ty::Clause);
    const bool parenthesized = operand.operator_top;
    n << std::string(1, kConvertOpen) + function + kConvertName + (parenthesized ? "(" : "") << operand
      << (parenthesized ? ")" : "") + (more.empty() ? "" : kConvertMore + more) + std::string(1, kConvertClose);
    n.frozen = true;
    return n;
}

Node op(Ty ty, Node a, const std::string& o, Node b)
{
    // An operator operand keeps its parentheses.
    auto operand = [](Node kid) {
        if (!kid.operator_top)
            return kid;
        Node n(kid.ty);
        n << "(" << kid << ")";
        return n;
    };
    Node n(ty);
    n << operand(a) << o << operand(b);
    n.operator_top = true;
    return n;
}

Node call(Ty ty, const std::string& name, std::vector<Node> args, const std::string& tail)
{
    Node n(ty);
    n << name << "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            n << ", ";
        n << args[i];
    }
    n << tail << ")";
    return n;
}

Node wrap(Ty ty, const std::string& before, Node kid, const std::string& after)
{
    Node n(ty);
    n << before << kid << after;
    return n;
}

std::string implicit_form(const std::string& sql)
{
    return conversions(sql, false);
}

std::string explicit_form(const std::string& sql)
{
    return conversions(sql, true);
}

std::string Node::render() const
{
    std::string out;
    render_into(*this, out);
    return out;
}

void reduce(std::vector<Node>& parts, const std::function<bool(const std::vector<Node>&)>& still_fails,
            int budget)
{
    Shrinker s{parts, still_fails, budget};
    // A node that took a smaller form has that form's own alternatives tried only in the next
    // pass, so passes repeat until one changes nothing. The budget is shared by all parts and
    // passes.
    do {
        s.changed = false;
        for (Node& part : parts)
            s.visit(part);
    } while (s.changed && s.budget > 0);
}

} // namespace querygen
