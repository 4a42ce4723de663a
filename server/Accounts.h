/// Pilot names, passwords and sign-in tokens: the rules a name keeps, the folding that makes
/// look-alike names one, Argon2id password hashes, and tokens kept only as their hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::accounts {

inline constexpr size_t kNameMin = 3, kNameMax = 16;
inline constexpr size_t kPasswordMin = 8, kPasswordMax = 128;

/// Why `name` is not a pilot name, or nothing when it is one: 3 to 16 letters (a-z, A-Z) and
/// digits, starting with a letter.
std::optional<std::string> nameProblem(std::string_view name);
std::optional<std::string> passwordProblem(std::string_view password);

/// The key under which names are unique: lower case, and each group of characters that reads
/// alike folded to one ("0" and "o"; "1", "i" and "l"; "rn" and "m"; ...), so "Pilot",
/// "PILOT" and "P1l0t" are the same pilot.
std::string fold(std::string_view name);

/// An Argon2id hash string (libsodium's crypto_pwhash_str, salt and costs inside).
std::string hashPassword(std::string_view password);
bool passwordMatches(const std::string& hash, std::string_view password);
/// Spends the time a check of a real hash spends, so a missing account is not told apart by
/// the answer's delay.
void spendCheckTime(std::string_view password);

/// A new token: 256 random bits, as 64 hex digits.
std::string newToken();
/// What the database keeps of a token: its SHA-256, in hex.
std::string tokenHash(std::string_view token);
std::string sha256Hex(std::string_view bytes);

/// Sets libsodium up once; false when it cannot run on this machine.
bool init();

}  // namespace server::accounts
