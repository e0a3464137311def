// Salted password hashes for accounts: PBKDF2-HMAC-SHA256 with a random salt. Only the salt
// and the hash are stored; passwords never leave the call that checks or sets them.
#pragma once
#include <string>

namespace ocilite {

struct PasswordHash {
    std::string salt_hex;
    std::string hash_hex;
    int iterations = 0;
};

PasswordHash password_hash_new(const std::string& password);
bool password_matches(const std::string& password, const PasswordHash& stored);

} // namespace ocilite
