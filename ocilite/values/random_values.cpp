// DBMS_RANDOM's functions, called from SQL and, through them, from PL/SQL: one generator per
// session, seeded from the system until DBMS_RANDOM.SEED fixes its sequence.
#include <cstdint>
#include <random>
#include <string>

#include "ascii.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

std::mt19937_64& generator(sqlite3_context* ctx)
{
    return conn_of(ctx).random_values;
}

// At least 0 and below 1, with 38 digits after the point as Oracle's.
Decimal random_fraction(std::mt19937_64& g)
{
    constexpr std::uint64_t kHalf = 10000000000000000000ULL; // 10^19: 19 digits per draw
    std::uniform_int_distribution<std::uint64_t> digits(0, kHalf - 1);
    __int128 high = digits(g), low = digits(g);
    return Decimal::scaled(high * kHalf + low, -38);
}

void fn_value(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Decimal fraction = random_fraction(generator(ctx));
    if (argc == 0)
        return result_decimal(ctx, fraction);
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    auto low = decimal_of(v[0]), high = decimal_of(v[1]);
    if (!low || !high)
        return result_ora(ctx, ora_error(1722));
    result_decimal(ctx, *low + (*high - *low) * fraction);
}

void fn_normal(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::normal_distribution<double> normal;
    result_decimal(ctx, Decimal::from_double(normal(generator(ctx))));
}

void fn_random(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::uniform_int_distribution<long long> any(-2147483648LL, 2147483647LL);
    sqlite3_result_int64(ctx, any(generator(ctx)));
}

// STRING(opt, len): U upper-case letters, L lower-case, A both, X upper-case letters and
// digits, P any printable character; another option reads as U.
void fn_string(sqlite3_context* ctx, int, sqlite3_value** v)
{
    static const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
    static const std::string kDigits = "0123456789";
    std::string option = ascii_upper(text_of(v[0]));
    std::string pool = kUpper;
    if (option == "L")
        pool = kLower;
    else if (option == "A")
        pool = kUpper + kLower;
    else if (option == "X")
        pool = kUpper + kDigits;
    else if (option == "P") {
        pool.clear();
        for (char ch = ' '; ch <= '~'; ++ch)
            pool += ch;
    }
    long long length = sqlite3_value_type(v[1]) == SQLITE_NULL ? 0 : sqlite3_value_int64(v[1]);
    if (length <= 0)
        return sqlite3_result_null(ctx);
    if (length > 4000)
        length = 4000;
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::string out(static_cast<size_t>(length), ' ');
    for (char& ch : out)
        ch = pool[pick(generator(ctx))];
    result_text(ctx, out);
}

// SEED(n | text): the same seed gives the same sequence, in every session and every run.
void fn_seed(sqlite3_context* ctx, int, sqlite3_value** v)
{
    std::uint64_t seed = 0;
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        seed = 14695981039346656037ULL; // FNV-1a: stable across builds, unlike std::hash
        for (unsigned char ch : text_of(v[0]))
            seed = (seed ^ ch) * 1099511628211ULL;
    } else {
        auto d = decimal_of(v[0]);
        auto whole = d ? d->rounded(0).as_int64() : std::nullopt;
        seed = static_cast<std::uint64_t>(whole.value_or(0));
    }
    generator(ctx).seed(seed);
    sqlite3_result_null(ctx);
}

} // namespace

void register_random_functions(Conn& c)
{
    struct Entry {
        const char* name;
        int argc;
        SqlFunction fn;
    };
    for (const Entry& f : {Entry{"DBMS_RANDOM_VALUE", 0, walled<fn_value>},
                           Entry{"DBMS_RANDOM_VALUE", 2, walled<fn_value>},
                           Entry{"DBMS_RANDOM_NORMAL", 0, walled<fn_normal>},
                           Entry{"DBMS_RANDOM_RANDOM", 0, walled<fn_random>},
                           Entry{"DBMS_RANDOM_STRING", 2, walled<fn_string>},
                           Entry{"DBMS_RANDOM_SEED", 1, walled<fn_seed>}})
        sqlite3_create_function_v2(c.db, f.name, f.argc, SQLITE_UTF8, &c, f.fn, nullptr, nullptr,
                                   nullptr);
}

} // namespace ocilite
