// The clauses of the CREATE statements a schema is made of, one dimension at a time, each made into
// one object with a few rows of real-looking values: the source schemas of the round-trip test,
// generated from the grammar rather than picked by hand. Plain data; any thread.
#pragma once

#include <string>
#include <vector>

enum class GrammarPart {
    ColumnTypes,
    Defaults,
    Constraints,
    Identity,
    Storage,
    Indexes,
    Views,
    Sequences,
    Types,
    Triggers,
    Synonyms,
    Snapshots,
    Names,
};

// One clause as one object: its DDL first, then what fills it. A statement the database refuses
// as a construct it does not have (ORA-03001) leaves the rest of the object out.
struct GrammarObject {
    std::string clause;
    std::vector<std::string> statements;
    // Its tables whose rows are carried, parents first (names as the dictionary holds them).
    std::vector<std::string> tables;
    // What other objects of its part need (a parent table, a sequence): made wherever they are.
    bool needed = false;
};

std::vector<GrammarObject> ddl_grammar(GrammarPart part);
const char* ddl_grammar_part_name(GrammarPart part);
