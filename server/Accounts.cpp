// Name rules and folding, password hashing and tokens, on libsodium.
#include "server/Accounts.h"

#include <sodium.h>

#include <stdexcept>

namespace server::accounts {

// Checks and folds pilot names, hashes and checks passwords, and makes tokens and their hashes. A
// new account passes nameProblem and passwordProblem before its folded name and password hash are
// made; a later sign-in folds the name again and gives the stored hash to passwordMatches. init
// has to succeed before the libsodium calls are used; sodium_init returns 1 when it has already
// run, so a second init still gives true.
bool init() { return sodium_init() >= 0; }

std::optional<std::string> nameProblem(std::string_view name) {
  // Returning here on an empty name is what makes name.front() below valid.
  if (name.size() < kNameMin || name.size() > kNameMax)
    return "a pilot name has " + std::to_string(kNameMin) + " to " + std::to_string(kNameMax) +
           " characters";
  for (char ch : name) {
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    bool digit = ch >= '0' && ch <= '9';
    if (!letter && !digit) return "a pilot name has only letters (a-z) and digits";
  }
  char first = name.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
    return "a pilot name starts with a letter";
  return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
  if (password.size() < kPasswordMin)
    return "a password has at least " + std::to_string(kPasswordMin) + " characters";
  if (password.size() > kPasswordMax)
    return "a password has at most " + std::to_string(kPasswordMax) + " characters";
  // Read as unsigned, bytes from 0x80 up pass, so UTF-8 letters are allowed; as signed char they
  // would be negative and count as control characters.
  for (unsigned char ch : password)
    if (ch < 0x20 || ch == 0x7f) return "a password has no control characters";
  return std::nullopt;
}

std::string fold(std::string_view name) {
  std::string lower;
  for (char ch : name) lower += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
  // pairs of letters that read as one first, then single look-alikes
  std::string out;
  // One pass over the lower-case text, not over its own output: "Corn2" becomes "corn2", then c,
  // o, m for the pair and z for the 2, so "comz".
  for (size_t i = 0; i < lower.size(); ++i) {
    std::string_view rest = std::string_view(lower).substr(i);
    if (rest.starts_with("rn")) {
      out += 'm';
      ++i;
      continue;
    }
    if (rest.starts_with("vv")) {
      out += 'w';
      ++i;
      continue;
    }
    char ch = lower[i];
    switch (ch) {
      case '0':
        ch = 'o';
        break;
      case '1':
      case 'i':
        ch = 'l';
        break;
      case '5':
        ch = 's';
        break;
      case '2':
        ch = 'z';
        break;
      case '8':
        ch = 'b';
        break;
      case '6':
        ch = 'g';
        break;
      case '9':
        ch = 'q';
        break;
      case '3':
        ch = 'e';
        break;
      case '4':
        ch = 'a';
        break;
      case '7':
        ch = 't';
        break;
      default:
        break;
    }
    out += ch;
  }
  return out;
}

std::string hashPassword(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

// The salt and costs come from the hash string itself, so hashes made under other limits still
// verify.
bool passwordMatches(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void spendCheckTime(std::string_view password) {
  // Made once with hashPassword's own costs, so a check against it does the same work as one
  // against a real hash.
  static const std::string dummy = hashPassword("not the password of anyone");
  passwordMatches(dummy, password);
}

namespace {
std::string hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a terminating NUL, hence the extra byte that pop_back drops.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}
}  // namespace

std::string newToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return hex(digest, sizeof digest);
}

// There is no salt, because the same token has to give the same hash when its session is looked
// up.
std::string tokenHash(std::string_view token) { return sha256Hex(token); }

}  // namespace server::accounts
