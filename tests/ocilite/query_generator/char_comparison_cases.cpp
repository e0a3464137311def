// CHAR comparisons in every clause a condition or a matched value stands in: WHERE, join
// conditions, CASE (searched and simple), DECODE, HAVING, START WITH and CONNECT BY, a correlated
// subquery, UPDATE, DELETE and MERGE's ON, update WHERE and DELETE WHERE. Each meets a CHAR of
// byte or of character length or an NCHAR holding wide text, as a literal, a bind given as CHAR
// or as VARCHAR2, or another column, and is checked against the comparison written out: blank-
// padded (both sides CHAR) as the two sides' text without trailing blanks, non-padded (a VARCHAR2
// side) as the text itself.
#include "query_generator/grammar.h"

namespace querygen {

namespace {

const std::vector<std::string> kCharValues = {"'é'", "'ab'", "'日本'", "'a'", "'ab '", "' b'", "'éa'"};
const std::vector<std::string> kCharLiterals = {"'é'", "'ab'", "'ab    '", "'日本'", "'日本 '", "'a'",
                                                "' b'", "'zz'", "'日本日本'"};
const std::vector<std::string> kBoundValues = {"é", "ab", "ab   ", "日本", "a", " b", "éa  ", "日本  "};

} // namespace

// GC: CHAR of byte length that 日本 fills, of character length, NCHAR and VARCHAR2, drawn from
// the same values.
void Grammar::make_char_table()
{
    auto typed = [](const char* name, const char* declared) { return Column{name, Ty::Text, false, declared}; };
    Table t{"GC",
            {{"ID", Ty::Num, true}, typed("B", "CHAR(6 BYTE)"), typed("C", "CHAR(4 CHAR)"), typed("N", "NCHAR(4)"),
             typed("V", "VARCHAR2(8)")},
            {},
            {}};
    const int rows = 4 + pick(7);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> row = {std::to_string(r + 1)};
        for (size_t i = 1; i < t.columns.size(); ++i)
            row.push_back(chance(12) ? "NULL" : one_of(kCharValues));
        t.rows.push_back(row);
    }
    char_tables_.push_back(t);
}

Case Grammar::char_comparison_case()
{
    Case c;
    static const std::vector<std::string> kColumns = {"B", "C", "N"};
    // The condition and its form written out.
    struct Compared {
        std::string condition, written;
    };
    // A comparison of col with a literal, a bind or (where `other_row`) a column of the row after
    // it, which an EXISTS reads.
    auto compared = [&](const std::string& col, bool other_row) {
        std::string value;
        bool padded = true;
        switch (pick(other_row ? 4 : 3)) {
        case 0:
        case 1: value = one_of(kCharLiterals); break;
        case 2: {
            const bool fixed = chance(50);
            value = (fixed ? ":C" : ":V") + std::to_string(c.binds.size());
            c.binds.push_back({value, one_of(kBoundValues), fixed});
            padded = fixed;
            break;
        }
        default: {
            const std::string other = chance(25) ? "V" : one_of(kColumns);
            value = "GO." + other;
            padded = other != "V";
            break;
        }
        }
        const std::string same = padded ? "RTRIM(" + col + ") || '.' = RTRIM(" + value + ") || '.'"
                                        : col + " || '.' = " + value + " || '.'";
        const bool differs = chance(25);
        Compared out{col + (differs ? " <> " : " = ") + value,
                     "CASE WHEN " + col + " IS NULL OR " + value + " IS NULL THEN NULL WHEN " + same +
                         (differs ? " THEN 0 ELSE 1 END = 1" : " THEN 1 ELSE 0 END = 1")};
        if (value.rfind("GO.", 0) == 0)
            for (std::string* text : {&out.condition, &out.written})
                *text = "EXISTS (SELECT 1 FROM GC GO WHERE GO.ID = G.ID + 1 AND " + *text + ")";
        return out;
    };
    const std::string col = "G." + one_of(kColumns);
    auto pair = [&](const std::string& a, const std::string& b) { c.parts = {leaf(Ty::Clause, a), leaf(Ty::Clause, b)}; };
    c.kind = CheckKind::SameAsRewrite;
    switch (pick(11)) {
    case 0: {
        const Compared p = compared(col, true);
        pair("SELECT G.ID FROM GC G WHERE " + p.condition, "SELECT G.ID FROM GC G WHERE " + p.written);
        break;
    }
    case 1: {
        const Compared p = compared(col, true);
        pair("SELECT G.ID, H.ID FROM GC G JOIN GC H ON H.ID >= G.ID AND " + p.condition,
             "SELECT G.ID, H.ID FROM GC G JOIN GC H ON H.ID >= G.ID AND " + p.written);
        break;
    }
    case 2: {
        const Compared p = compared(col, true);
        pair("SELECT G.ID, CASE WHEN " + p.condition + " THEN 1 ELSE 0 END FROM GC G",
             "SELECT G.ID, CASE WHEN " + p.written + " THEN 1 ELSE 0 END FROM GC G");
        break;
    }
    case 3: {
        // A simple CASE and DECODE match a literal as = does.
        const std::string lit = one_of(kCharLiterals);
        const std::string matched = chance(50) ? "CASE " + col + " WHEN 'zz' THEN 2 WHEN " + lit + " THEN 1 ELSE 0 END"
                                               : "DECODE(" + col + ", 'zz', 2, " + lit + ", 1, 0)";
        pair("SELECT G.ID, " + matched + " FROM GC G",
             "SELECT G.ID, CASE WHEN RTRIM(" + col + ") || '.' = 'zz.' THEN 2 WHEN RTRIM(" + col + ") || '.' = RTRIM(" +
                 lit + ") || '.' THEN 1 ELSE 0 END FROM GC G");
        break;
    }
    case 4: {
        const Compared p = compared(col, false);
        pair("SELECT " + col + ", COUNT(*) FROM GC G GROUP BY " + col + " HAVING " + p.condition,
             "SELECT " + col + ", COUNT(*) FROM GC G GROUP BY " + col + " HAVING " + p.written);
        break;
    }
    case 5: {
        const Compared start = compared(col, false), walk = compared(col, false);
        const std::string walked = " CONNECT BY PRIOR G.ID = G.ID - 1 AND ";
        pair("SELECT G.ID, LEVEL FROM GC G START WITH " + start.condition + walked + walk.condition,
             "SELECT G.ID, LEVEL FROM GC G START WITH " + start.written + walked + walk.written);
        break;
    }
    case 6: {
        const Compared p = compared("K" + col.substr(1), false);
        pair("SELECT G.ID FROM GC G WHERE G.ID IN (SELECT K.ID - 1 FROM GC K WHERE " + p.condition + ")",
             "SELECT G.ID FROM GC G WHERE G.ID IN (SELECT K.ID - 1 FROM GC K WHERE " + p.written + ")");
        break;
    }
    default: {
        c.kind = CheckKind::SameWrite;
        std::string write, same;
        switch (pick(4)) {
        case 0: {
            const Compared p = compared(col, true);
            write = "UPDATE GC G SET G.V = 'hit' WHERE " + p.condition;
            same = "UPDATE GC G SET G.V = 'hit' WHERE " + p.written;
            break;
        }
        case 1: {
            const Compared p = compared(col, true);
            write = "DELETE FROM GC G WHERE " + p.condition;
            same = "DELETE FROM GC G WHERE " + p.written;
            break;
        }
        case 2: {
            const Compared p = compared(col, false);
            write = "MERGE INTO GC G USING DUAL ON (" + p.condition + ") WHEN MATCHED THEN UPDATE SET G.V = 'hit'";
            same = "MERGE INTO GC G USING DUAL ON (" + p.written + ") WHEN MATCHED THEN UPDATE SET G.V = 'hit'";
            break;
        }
        default: {
            const bool deletes = chance(40);
            const Compared p = compared(col, false), gone = compared(col, false);
            const std::string head = "MERGE INTO GC G USING (SELECT ID FROM GC) S ON (G.ID = S.ID) WHEN MATCHED "
                                     "THEN UPDATE SET G.V = 'hit' WHERE ";
            write = head + p.condition + (deletes ? " DELETE WHERE " + gone.condition : "");
            same = head + p.written + (deletes ? " DELETE WHERE " + gone.written : "");
            break;
        }
        }
        c.parts = {leaf(Ty::Clause, write), leaf(Ty::Clause, same), leaf(Ty::Clause, "SELECT ID, V FROM GC")};
        break;
    }
    }
    return c;
}

} // namespace querygen
