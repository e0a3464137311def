// Binding the caller's values to a compiled statement: one OCI bind of one array row, a row's
// placeholders, and a row's values for the interpreter.
#include "statement_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "datetime.h"
#include "exact_numbers.h"
#include "plsql/entry.h"
#include "registered_calls.h"
#include "statement_shapes.h"

namespace ocilite {

namespace {

// A bind made by position wins over one made by name, and within each kind the one latest in the
// list wins. A named bind serves every occurrence of its name. The occurrence counts from 1 and
// must lie within bind_names, which is not checked here. Null means nothing is bound, and the
// callers that bind values answer it with ORA-01008.
const OCIBind* find_bind(const OCIStmt& s, int occurrence)
{
    const std::string& name = s.info.bind_names[occurrence - 1];
    for (auto it = s.binds.rbegin(); it != s.binds.rend(); ++it)
        if ((*it)->name.empty() && (*it)->position == static_cast<ub4>(occurrence))
            return it->get();
    for (auto it = s.binds.rbegin(); it != s.binds.rend(); ++it)
        if (!(*it)->name.empty() && (*it)->name == name)
            return it->get();
    return nullptr;
}

// The server's type for a value of the client's external type.
const char* bind_type_of(ub2 dty)
{
    switch (dty) {
    case SQLT_INT:
    case SQLT_UIN:
    case SQLT_FLT:
    case SQLT_NUM:
    case SQLT_VNU:
        return "NUMBER";
    case SQLT_BDOUBLE:
    case SQLT_IBDOUBLE:
        return "BINARY_DOUBLE";
    case SQLT_BFLOAT:
    case SQLT_IBFLOAT:
        return "BINARY_FLOAT";
    case SQLT_DAT:
    case SQLT_ODT:
        return "DATE";
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_VCS:
    case SQLT_AVC:
    case SQLT_LNG:
        return "VARCHAR2";
    case SQLT_AFC:
        return "CHAR";
    case SQLT_CLOB:
        return "CLOB";
    // An empty text marks a type as unknown; bound_types uses the same mark for a placeholder
    // without a bind.
    default:
        return "";
    }
}

// The stored form of a DATE the client gave by its fields, or the ORA error they make.
int stored_date(const DateTime& dt, std::string& stored)
{
    const int year = dt.year;
    if (year < 1 || year > 9999)
        return 1841;
    // Must come before the day's check, which asks for the length of this month.
    if (dt.month < 1 || dt.month > 12)
        return 1843;
    // Catches days that do not exist in that month and year: 31 April, or 29 February outside a
    // leap year, gives 1847.
    if (dt.day < 1 || dt.day > days_in_month(year, dt.month))
        return 1847;
    if (dt.hour < 0 || dt.hour > 23)
        return 1850;
    if (dt.minute < 0 || dt.minute > 59)
        return 1851;
    if (dt.second < 0 || dt.second > 59)
        return 1852;
    stored = to_iso(dt, false);
    return 0;
}

// A DATE in the client's seven bytes: century and year past 100, the time's fields past 1.
DateTime date_of_bytes(const unsigned char* b)
{
    constexpr int kExcess = 100;
    // Bytes 120, 124, 3, 15, 1, 1, 1 give (120 - 100) * 100 + (124 - 100) = 2024, then 15 March at
    // 00:00:00. Nothing is checked here: a zero hour byte becomes -1, which stored_date refuses
    // with 1850.
    return DateTime((b[0] - kExcess) * kExcess + (b[1] - kExcess), b[2], b[3], b[4] - 1, b[5] - 1,
                    b[6] - 1);
}

DateTime date_of_struct(const OCIDate& d)
{
    return DateTime(d.OCIDateYYYY, d.OCIDateMM, d.OCIDateDD, d.OCIDateTime.OCITimeHH,
                    d.OCIDateTime.OCITimeMI, d.OCIDateTime.OCITimeSS);
}

} // namespace

// An empty record means the type is not one of these, so session_stmt_bind_one then reports
// ORA-00932 in its place.
ErrorRecord unbuilt_type_refusal(ub2 dty)
{
    const char* name = nullptr;
    switch (dty) {
    case SQLT_DATE:
        name = "SQLT_DATE";
        break;
    case SQLT_TIMESTAMP:
        name = "SQLT_TIMESTAMP";
        break;
    case SQLT_TIMESTAMP_TZ:
        name = "SQLT_TIMESTAMP_TZ";
        break;
    case SQLT_TIMESTAMP_LTZ:
        name = "SQLT_TIMESTAMP_LTZ";
        break;
    case SQLT_INTERVAL_YM:
        name = "SQLT_INTERVAL_YM";
        break;
    case SQLT_INTERVAL_DS:
        name = "SQLT_INTERVAL_DS";
        break;
    default:
        return {};
    }
    return ErrorRecord{3001, std::string("ORA-03001: unimplemented feature: ") + name + "\n"};
}

// Gives one entry for each placeholder, in order, so positions match bind_names. A single known
// type keeps the whole list, with empty texts for the others; with none known the list itself is
// empty.
std::vector<std::string> bound_types(const OCIStmt& s)
{
    std::vector<std::string> types;
    for (size_t k = 0; k < s.info.bind_names.size(); ++k) {
        const OCIBind* b = find_bind(s, static_cast<int>(k + 1));
        types.push_back(b ? bind_type_of(b->dty) : "");
    }
    // Untyped throughout is how a statement compiles before anything is bound.
    if (std::all_of(types.begin(), types.end(), [](const std::string& t) { return t.empty(); }))
        types.clear();
    return types;
}

namespace {

// An integer of the bind's width, signed or not.
bool bind_integer(sqlite3_stmt* target, int p, const OCIBind& b, const char* addr,
                  ErrorRecord& err)
{
    long long v = 0;
    bool u = b.dty == SQLT_UIN;
    switch (b.value_sz) {
    case 1:
        // Both sides promote to int here, so a signed -1 stays -1 without the separate casts the
        // four-byte case needs.
        v = u ? *reinterpret_cast<const uint8_t*>(addr) : *reinterpret_cast<const int8_t*>(addr);
        break;
    case 2:
        v = u ? *reinterpret_cast<const uint16_t*>(addr) : *reinterpret_cast<const int16_t*>(addr);
        break;
    case 4:
        // Each side widened on its own: a mixed conditional would read -1 as 4294967295.
        v = u ? static_cast<long long>(*reinterpret_cast<const uint32_t*>(addr))
              : static_cast<long long>(*reinterpret_cast<const int32_t*>(addr));
        break;
    case 8:
        v = *reinterpret_cast<const int64_t*>(addr);
        break;
    default:
        err = ora_error(1036);
        return false;
    }
    return sqlite3_bind_int64(target, p, v) == SQLITE_OK;
}

// A date in Oracle's seven bytes (SQLT_DAT) or as an OCIDate (SQLT_ODT), of size bytes, bound
// in its stored form.
bool bind_date(sqlite3_stmt* target, int p, ub2 dty, const char* addr, size_t size,
               ErrorRecord& err)
{
    constexpr size_t kDateBytes = 7;
    // Checked before anything is read, so a buffer too short for its type is refused rather than
    // read past its end.
    if (size < (dty == SQLT_DAT ? kDateBytes : sizeof(OCIDate))) {
        err = ora_error(1858);
        return false;
    }
    std::string stored;
    int code = 0;
    if (dty == SQLT_DAT) {
        code = stored_date(date_of_bytes(reinterpret_cast<const unsigned char*>(addr)), stored);
    } else {
        OCIDate d;
        // Copied because the address comes from the caller's array and its step, and need not be
        // aligned for an OCIDate.
        std::memcpy(&d, addr, sizeof d);
        code = stored_date(date_of_struct(d), stored);
    }
    if (code) {
        err = ora_error(code);
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, as stored ends with this function.
    return sqlite3_bind_text64(target, p, stored.data(), stored.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

// Finds the row's value, indicator and length in the caller's arrays, then binds by external type.
// It can return false with err still empty when SQLite refuses the bind; stmt_bind_values and
// stmt_bind_row then fill in ORA-01036.
bool session_stmt_bind_one(OCIStmt& s, sqlite3_stmt* target, int p, const OCIBind& b, ub4 row,
                           ErrorRecord& err)
{
    auto* base = static_cast<char*>(b.value);
    // Without an explicit step the rows lie packed by value size: with value_sz 4, row 3 starts at
    // byte 12.
    ub4 skip = b.skip_value ? b.skip_value : static_cast<ub4>(b.value_sz > 0 ? b.value_sz : 0);
    // A LOB's buffer holds locator pointers, so its default step is a pointer's size and not
    // value_sz.
    if (b.dty == SQLT_CLOB || b.dty == SQLT_BLOB)
        skip = b.skip_value ? b.skip_value : sizeof(void*);
    char* addr = base ? base + static_cast<size_t>(row) * skip : nullptr;
    sb2 ind =
        b.ind ? *reinterpret_cast<sb2*>(reinterpret_cast<char*>(b.ind) + row * b.skip_ind) : 0;
    // Comes before any read through addr. An indicator of -1 makes the value NULL whatever the
    // buffer holds, and a bind without a buffer is NULL too.
    if (ind == -1 || !addr)
        return sqlite3_bind_null(target, p) == SQLITE_OK;
    const Charset& cs = s.conn->cs;
    auto bind_text = [&](const char* p0, size_t n) {
        // Oracle has no empty string: binding one binds NULL.
        if (n == 0)
            return sqlite3_bind_null(target, p) == SQLITE_OK;
        if (cs.is_utf8())
            return sqlite3_bind_text64(target, p, p0, n, SQLITE_TRANSIENT, SQLITE_UTF8) ==
                   SQLITE_OK;
        // The database's text is UTF-8, so values in another client character set are converted
        // first. The converted string is local, hence the copying bind below.
        std::string t = cs.to_internal(std::string_view(p0, n));
        return sqlite3_bind_text64(target, p, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    };
    // Lengths are 16 bits wide. Where the caller gave no length array, the cases below take
    // value_sz itself, which this fallback would cut to 16 bits.
    ub2 alen = b.alen ? *reinterpret_cast<ub2*>(reinterpret_cast<char*>(b.alen) + row * b.skip_alen)
                      : static_cast<ub2>(b.value_sz > 0 ? b.value_sz : 0);
    switch (b.dty) {
    case SQLT_STR:
        // The text ends at its zero byte or at value_sz, whichever comes first, so a value that
        // fills its buffer needs no terminator.
        return bind_text(
            addr, strnlen(addr, b.value_sz > 0 ? static_cast<size_t>(b.value_sz) : 0x7FFFFFFF));
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_LNG:
    case SQLT_AVC:
        return bind_text(addr, b.alen ? alen : static_cast<size_t>(b.value_sz));
    case SQLT_VCS:
        // The first two bytes hold the length and the text follows them.
        return bind_text(addr + 2, *reinterpret_cast<ub2*>(addr));
    case SQLT_INT:
    case SQLT_UIN:
        return bind_integer(target, p, b, addr, err);
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT: {
        // The size decides how the bytes are read, not the type code: four bytes are a float, any
        // other size a double.
        double v =
            b.value_sz == 4 ? *reinterpret_cast<float*>(addr) : *reinterpret_cast<double*>(addr);
        return sqlite3_bind_double(target, p, v) == SQLITE_OK;
    }
    case SQLT_NUM:
    case SQLT_VNU: {
        // Oracle's byte form, after its length byte in the varying form.
        auto* bytes = reinterpret_cast<const unsigned char*>(addr);
        // In the varying form byte 0 is the length and the number starts at byte 1: 2, 193, 2
        // means two bytes, 193 and 2, which is the number 1.
        size_t n = b.dty == SQLT_VNU ? bytes[0] : (b.alen ? alen : static_cast<size_t>(b.value_sz));
        auto d = Decimal::from_bytes(bytes + (b.dty == SQLT_VNU ? 1 : 0), n);
        if (!d) {
            err = ora_error(1722);
            return false;
        }
        return bind_decimal(target, p, *d) == SQLITE_OK;
    }
    case SQLT_DAT:
    case SQLT_ODT:
        return bind_date(target, p, b.dty, addr, b.alen ? alen : static_cast<size_t>(b.value_sz),
                         err);
    case SQLT_BIN:
    case SQLT_LBI:
        return sqlite3_bind_blob64(target, p, addr, b.alen ? alen : b.value_sz, SQLITE_TRANSIENT) ==
               SQLITE_OK;
    case SQLT_CLOB:
    case SQLT_BLOB: {
        // The buffer holds a pointer to the locator, so it takes one more step to reach the data.
        // A null locator binds NULL.
        auto* loc = *reinterpret_cast<OCILobLocator**>(addr);
        if (!loc)
            return sqlite3_bind_null(target, p) == SQLITE_OK;
        if (b.dty == SQLT_CLOB)
            return sqlite3_bind_text64(target, p, loc->data.data(), loc->data.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        return sqlite3_bind_blob64(target, p, loc->data.data(), loc->data.size(),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        err = unbuilt_type_refusal(b.dty);
        if (err.empty())
            err = ora_error(932, "");
        return false;
    }
}

} // namespace

// Sends each value through a one-column SELECT, so the interpreter gets the conversions and NULL
// rules that SQL binds get. Values are appended in placeholder order, and on failure those already
// added stay in the vector.
bool stmt_bind_values(OCIStmt& s, ub4 row, std::vector<plsql::Value>& values, ErrorRecord& err)
{
    sqlite3_stmt* probe = nullptr;
    sqlite3_prepare_v2(s.conn->db, "SELECT ?1", -1, &probe, nullptr);
    // Releases the probe on every return, early ones included. A probe that failed to compile is
    // null, which sqlite3_finalize accepts.
    struct Finalizer {
        sqlite3_stmt* st;
        ~Finalizer() { sqlite3_finalize(st); }
    } own{probe};
    for (size_t k = 0; k < s.info.bind_names.size(); ++k) {
        const OCIBind* b = find_bind(s, static_cast<int>(k + 1));
        if (!b) {
            err = ora_error(1008);
            return false;
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
        // come before each new value.
        sqlite3_reset(probe);
        sqlite3_clear_bindings(probe);
        if (!stmt_bind_one(s, probe, 1, *b, row, err) || sqlite3_step(probe) != SQLITE_ROW) {
            if (err.empty())
                err = ora_error(1036);
            return false;
        }
        // Read while the probe still stands on its row; the next reset ends access to the column.
        values.push_back(plsql::bound_value(probe, b->dty));
        // Only text bound as SQLT_AFC counts as fixed; a NULL or a number of that bind does not.
        values.back().fixed = b->dty == SQLT_AFC && values.back().kind == plsql::Value::Text;
    }
    return true;
}

// Walks the parameters of the compiled statement rather than bind_names, because the number in a
// parameter's name tells which occurrence it stands for.
bool stmt_bind_row(OCIStmt& s, sqlite3_stmt* target, ub4 row, ErrorRecord& err)
{
    int count = sqlite3_bind_parameter_count(target);
    for (int p = 1; p <= count; ++p) {
        const char* pname = sqlite3_bind_parameter_name(target, p);
        if (!pname)
            continue;
        // Skips the prefix character: "?3" gives 3, the third entry of bind_names. A name that is
        // not a number gives 0, and the next test passes over it.
        int occurrence = std::atoi(pname + 1);
        if (occurrence < 1 || occurrence > static_cast<int>(s.info.bind_names.size()))
            continue;
        const OCIBind* b = find_bind(s, occurrence);
        if (!b) {
            err = ora_error(1008);
            return false;
        }
        if (!stmt_bind_one(s, target, p, *b, row, err)) {
            if (err.empty())
                err = ora_error(1036);
            return false;
        }
    }
    // Literals belong to the statement's own compiled form, so they are bound only when target is
    // s.st and not some other statement.
    if (s.shape && target == s.st && !bind_shape_literals(s)) {
        err = ora_error(1036);
        return false;
    }
    return true;
}

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool statement_binds_registered = [] {
    // Runs while the program's static objects are set up, so the pointer is in place before main.
    // The order between source files is not fixed, so no other static initializer may rely on it.
    g_registered_calls.stmt_bind_one = &session_stmt_bind_one;
    return true;
}();

} // namespace ocilite
