// SHA-256 (FIPS 180-4), HMAC and PBKDF2, small and self-contained, for account passwords.
#include "password.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace ocilite {
namespace {

// Goes only into new hashes. Each PasswordHash carries its own count and password_matches uses
// that one, so changing this value leaves stored hashes checkable.
constexpr int kIterations = 20000;
using Digest = std::array<uint8_t, 32>;

const uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// A running hash fed in pieces of any length. All its state is plain members, so copying an object
// forks the hash at that point, which Hmac relies on. After finish the padding is part of the
// state, so an object gives one digest.
class Sha256 {
public:
    void update(const uint8_t* p, size_t n)
    {
        total_ += n;
        while (n > 0) {
            // Between calls fill_ stays below 64. With 60 bytes waiting and 10 arriving, 4
            // complete the block, which is compressed, and the other 6 start the next one.
            size_t take = std::min(n, size_t{64} - fill_);
            std::memcpy(block_ + fill_, p, take);
            fill_ += take;
            p += take;
            n -= take;
            if (fill_ == 64) {
                compress();
                fill_ = 0;
            }
        }
    }
    Digest finish()
    {
        // Taken before the padding goes in, because update adds the padding's bytes to total_ too.
        uint64_t bits = total_ * 8;
        // 0x80, zeros up to 56 bytes into the last block, and the length: one update.
        uint8_t pad[72] = {0x80};
        // The length needs the last 8 bytes of a block. With 55 bytes waiting, n is 1 + 8 = 9 and
        // the block is full; with 56 there is no room, so n is 64 + 8 = 72, all of pad, and a
        // further block is compressed.
        size_t n = (fill_ < 56 ? 56 - fill_ : 120 - fill_) + 8;
        for (int i = 0; i < 8; ++i)
            pad[n - 8 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        update(pad, n);
        Digest d;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                d[i * 4 + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
        return d;
    }

private:
    // n must be from 1 to 31: a shift by 32 is undefined for a 32-bit value.
    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void compress()
    {
        uint32_t w[64];
        // Bytes are read big-endian whatever the machine's order. The casts come before the
        // shifts, since a byte promoted to int could overflow when shifted by 24.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block_[i * 4]) << 24 | uint32_t(block_[i * 4 + 1]) << 16 |
                   uint32_t(block_[i * 4 + 2]) << 8 | block_[i * 4 + 3];
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6],
                 h = h_[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                          kRound[i] + w[i];
            uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The variables move from the back to the front so that each takes its neighbour's old
            // value; t1 and t2 are made first, from the values before the move.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h_[0] += a;
        h_[1] += b;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
        h_[5] += f;
        h_[6] += g;
        h_[7] += h;
    }
    uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64] = {};
    size_t fill_ = 0;
    uint64_t total_ = 0;
};

// HMAC under one key: the hash states after the padded key are made once, so each message
// costs the two blocks of its own hashes rather than four.
class Hmac {
public:
    explicit Hmac(const std::string& key)
    {
        uint8_t k[64] = {};
        // A key over 64 bytes is replaced by its 32-byte digest; a shorter one, the empty key
        // included, is filled up with zeros.
        if (key.size() > 64) {
            Sha256 s;
            s.update(reinterpret_cast<const uint8_t*>(key.data()), key.size());
            Digest d = s.finish();
            std::memcpy(k, d.data(), d.size());
        } else {
            std::memcpy(k, key.data(), key.size());
        }
        uint8_t ipad[64], opad[64];
        for (int i = 0; i < 64; ++i) {
            ipad[i] = k[i] ^ 0x36;
            opad[i] = k[i] ^ 0x5c;
        }
        inner_.update(ipad, 64);
        outer_.update(opad, 64);
    }
    Digest operator()(const uint8_t* msg, size_t n) const
    {
        // Works on copies, so the keyed states stay as the constructor left them and one Hmac
        // serves every round of pbkdf2.
        Sha256 inner = inner_;
        inner.update(msg, n);
        Digest d = inner.finish();
        Sha256 outer = outer_;
        outer.update(d.data(), d.size());
        return outer.finish();
    }

private:
    Sha256 inner_;
    Sha256 outer_;
};

// The output is a single 32-byte block, the XOR of all rounds' results, so the block number is
// always 1. Each round hashes the one before, so they cannot be run side by side.
Digest pbkdf2(const std::string& password, const std::string& salt, int iterations)
{
    const Hmac hmac(password);
    // The explicit length 4 keeps the zero bytes; without it the literal would end at its first
    // zero and add nothing to the salt.
    std::string first = salt + std::string("\0\0\0\1", 4);
    Digest u = hmac(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    Digest out = u;
    // Starts at 1 because the first round is already in out.
    for (int i = 1; i < iterations; ++i) {
        u = hmac(u.data(), u.size());
        for (size_t j = 0; j < out.size(); ++j)
            out[j] ^= u[j];
    }
    return out;
}

// Digits are lower case, high half first: byte 0x0f gives "0f". password_matches compares this
// text, so a stored hash has to be in the same form.
std::string to_hex(const uint8_t* p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

// Reads two digits a byte and leaves out an odd last one; std::stoi throws on a pair that does not
// begin as a number.
std::string from_hex(const std::string& hex)
{
    std::string s;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return s;
}

} // namespace

PasswordHash password_hash_new(const std::string& password)
{
    uint8_t salt[16];
    size_t got = 0;
    // getrandom may give fewer bytes than asked or fail when interrupted; the loop goes on until
    // all 16 are filled.
    while (got < sizeof salt) {
        ssize_t n = getrandom(salt + got, sizeof salt - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    PasswordHash h;
    h.salt_hex = to_hex(salt, sizeof salt);
    h.iterations = kIterations;
    Digest d = pbkdf2(password, from_hex(h.salt_hex), h.iterations);
    h.hash_hex = to_hex(d.data(), d.size());
    return h;
}

bool password_matches(const std::string& password, const PasswordHash& stored)
{
    // A default-constructed PasswordHash, with no hash and 0 iterations, matches no password.
    if (stored.iterations <= 0 || stored.hash_hex.empty())
        return false;
    Digest d = pbkdf2(password, from_hex(stored.salt_hex), stored.iterations);
    std::string hex = to_hex(d.data(), d.size());
    // Constant-time comparison: the time taken says nothing about how much matched.
    if (hex.size() != stored.hash_hex.size())
        return false;
    unsigned diff = 0;
    for (size_t i = 0; i < hex.size(); ++i)
        diff |= static_cast<unsigned>(hex[i] ^ stored.hash_hex[i]);
    return diff == 0;
}

} // namespace ocilite
