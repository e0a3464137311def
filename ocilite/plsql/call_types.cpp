// The type identities and stored callees of a block's compile-time call check. Only what the
// catalog states for certain is used: a name it cannot place gives no identity, and the call
// is then left to the checks made at run time.
#include "plsql/call_types.h"

#include "conn.h"
#include "plsql/runtime.h"
#include "plsql/unit_store.h"

namespace ocilite::plsql {
namespace {

// Empty pieces are kept, so the result has at least one element, even for an empty name;
// stored_type_identity relies on that when it reads path[0]. "HR.PKG.T" gives HR, PKG and T.
std::vector<std::string> split_dotted(const std::string& n)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t dot; (dot = n.find('.', start)) != std::string::npos; start = dot + 1)
        out.push_back(n.substr(start, dot - start));
    out.push_back(n.substr(start));
    return out;
}

// stored_unit gives null for a unit it does not find and raises for an invalid one. Both come out
// as null here, so the check simply goes on without the unit.
std::shared_ptr<Unit> stored(Interp& in, const std::string& owner, const std::string& name,
                             const char* type)
{
    try {
        return in.stored_unit(owner, name, type);
    } catch (const RuntimeError&) {
        return nullptr; // an invalid unit is reported where it is called
    }
}

bool composite(const Decl& d)
{
    return d.kind == Decl::RecordType || d.kind == Decl::TableType;
}

// A type declared in a package specification: its identity, or empty when the package
// declares no record or collection of that name.
std::string package_type(const Unit& spec, const std::string& owner, const std::string& package,
                         const std::string& name)
{
    // The first declaration of the name settles the answer. A record T in HR.PKG gives
    // "P:HR.PKG.T", a scalar subtype gives nothing.
    for (const Decl& d : spec.decls)
        if (d.name == name)
            return composite(d) ? "P:" + owner + "." + package + "." + name : std::string();
    return {};
}

std::string schema_type(Interp& in, const std::string& owner, const std::string& name)
{
    return unit_status(in.session(), owner, name, "TYPE").empty() ? std::string()
                                                                   : "T:" + owner + "." + name;
}

} // namespace

std::string stored_type_identity(Interp& in, const TypeSpec& ts, const std::string& owner,
                                 const std::string& package, const Unit* spec)
{
    if (ts.pct_type || ts.pct_rowtype)
        return {};
    if (TypeP t = sql_type(ts))
        return scalar_identity(t->base);
    std::vector<std::string> path = split_dotted(ts.name);
    if (path.size() == 1) {
        // A declaration in the specification hides a schema type of the same name, so one that is
        // no record or collection ends the search here.
        if (spec)
            for (const Decl& d : spec->decls)
                if (d.name == path[0])
                    return composite(d) ? "P:" + owner + "." + package + "." + path[0]
                                        : std::string();
        return schema_type(in, owner, path[0]);
    }
    if (is_builtin_package(path[0]))
        return {};
    // With three parts the first is the owner: HR.PKG.T looks for T in PKG of HR. With two, PKG.T
    // is looked for in the owner at hand.
    std::string pkg_owner = path.size() == 3 ? path[0] : owner;
    const std::string& pkg = path[path.size() - 2];
    // A package that is found has the last word, even when it declares no such type. Without one,
    // two parts are read again as OWNER.TYPE.
    if (path.size() <= 3)
        if (auto u = stored(in, pkg_owner, pkg, "PACKAGE"))
            return package_type(*u, pkg_owner, pkg, path.back());
    return path.size() == 2 ? schema_type(in, path[0], path[1]) : std::string();
}

std::vector<CallCandidate> stored_callees(Interp& in, const std::vector<std::string>& chain,
                                          const std::string& schema)
{
    std::vector<CallCandidate> out;
    auto standalone = [&](const std::string& owner, const std::string& name) {
        for (const char* type : {"PROCEDURE", "FUNCTION"})
            if (auto u = stored(in, owner, name, type); u && u->sub) {
                // The candidate points into the parsed unit, so it carries the shared pointer that
                // keeps the unit alive.
                CallCandidate c{u->sub.get(), {}, u};
                for (const Param& p : u->sub->params)
                    c.formals.push_back(stored_type_identity(in, p.type, owner, {}, nullptr));
                out.push_back(std::move(c));
                return;
            }
    };
    // True means that the package exists, not that it has the member. An existing package thus
    // keeps PKG.NAME from being read again as OWNER.NAME, even when no candidate was added.
    auto member = [&](const std::string& owner, const std::string& pkg, const std::string& name) {
        auto u = stored(in, owner, pkg, "PACKAGE");
        if (!u)
            return false;
        for (const Decl& d : u->decls)
            if (d.kind == Decl::Subprog && d.sub && d.name == name) {
                CallCandidate c{d.sub.get(), {}, u};
                for (const Param& p : d.sub->params)
                    c.formals.push_back(stored_type_identity(in, p.type, owner, pkg, u.get()));
                out.push_back(std::move(c));
            }
        return true;
    };
    if (chain.size() == 1)
        standalone(schema, chain[0]);
    else if (chain.size() == 2 && !member(schema, chain[0], chain[1]))
        standalone(chain[0], chain[1]);
    else if (chain.size() == 3)
        member(chain[0], chain[1], chain[2]);
    return out;
}

// Expects one entry in c.formals for each parameter and one in actuals for each argument, in the
// order written.
bool call_fits(const CallCandidate& c, const std::vector<Arg>& args,
               const std::vector<std::string>& actuals)
{
    const auto& params = c.sub->params;
    std::vector<bool> given(params.size(), false);
    size_t pos = 0;
    for (size_t k = 0; k < args.size(); ++k) {
        size_t idx = params.size();
        if (args[k].name.empty()) {
            idx = pos++;
        } else {
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].name == args[k].name)
                    idx = i;
        }
        // Catches an unknown name, a position past the last parameter and a parameter given twice,
        // as in P(1, a => 2) where a comes first.
        if (idx >= params.size() || given[idx])
            return false;
        given[idx] = true;
        if (types_clash(c.formals[idx], actuals[k]))
            return false;
    }
    for (size_t i = 0; i < params.size(); ++i)
        if (!given[i] && !params[i].def)
            return false;
    return true;
}

std::string scalar_identity(Type::Base base)
{
    // Text and the remaining bases get no family, which leaves the bare "SCALAR" that types_clash
    // lets meet the others.
    const std::string family = base == Type::Boolean                           ? ":BOOLEAN"
                               : base == Type::Number || base == Type::Integer ? ":NUMBER"
                               : base == Type::Date || base == Type::Timestamp ? ":DATE"
                                                                               : "";
    return kScalarType + family;
}

bool types_clash(const std::string& formal, const std::string& actual)
{
    if (formal.empty() || actual.empty() || formal == actual)
        return false;
    const bool scalar_formal = formal.rfind(kScalarType, 0) == 0;
    const bool scalar_actual = actual.rfind(kScalarType, 0) == 0;
    if (scalar_formal && scalar_actual) {
        // Text meets every family; two families apart do not meet.
        const size_t plain = std::string_view(kScalarType).size();
        // Equal identities have already returned, so two that both carry a family differ:
        // "SCALAR:DATE" clashes with "SCALAR:NUMBER", but not with "SCALAR".
        return formal.size() > plain && actual.size() > plain;
    }
    if (scalar_formal || scalar_actual)
        return true;
    // Two different package declarations clash, and so does a package type beside a schema type.
    return !(formal.rfind("T:", 0) == 0 && actual.rfind("T:", 0) == 0);
}

} // namespace ocilite::plsql
