// Pilot-name rules, look-alike folding and tokens.
#include "server/Accounts.h"

#include <gtest/gtest.h>

namespace server::accounts {
namespace {

// Calls the account helpers directly, with no server or database, to fix which names and passwords
// are refused, which names count as the same and what is kept of a password or token. The two
// problem checks return nothing for good input and the reason otherwise. init() has to succeed
// before anything is hashed or drawn at random.
TEST(PilotNames, RulesNameTheProblem) {
  struct Case {
    const char* name;
    const char* problem;  // nullptr: a good name
  } cases[] = {
      {"Ace", nullptr},
      {"Pilot2027", nullptr},
      {"abcdefghijklmnop", nullptr},
      {"ab", "3 to 16 characters"},
      {"abcdefghijklmnopq", "3 to 16 characters"},
      {"x'; DROP TABLE accounts;--", "3 to 16 characters"},
      {"a' OR '1'='1", "only letters"},
      {"pilot one", "only letters"},
      {"pil\xc3\xb6t", "only letters"},
      {"7seas", "starts with a letter"},
  };
  // Length is judged before the characters: the DROP TABLE name is 26 long and gets the length
  // reason, while the 12 characters of the OR name get as far as the letters rule.
  for (const Case& c : cases) {
    auto p = nameProblem(c.name);
    if (!c.problem)
      EXPECT_FALSE(p) << c.name << ": " << *p;
    else
      EXPECT_TRUE(p && p->find(c.problem) != std::string::npos) << c.name;
  }
}

TEST(PilotNames, LookAlikesFoldToOneKey) {
  const std::vector<std::vector<const char*>> same = {
      {"Pilot", "PILOT", "P1lot", "pi1ot", "PIL0T"},
      {"Modern", "rnodern", "M0dern"},
      {"Wave", "vvave"},
      {"Boss5", "B0SSS", "boss5"},
  };
  for (const auto& group : same)
    for (const char* name : group) EXPECT_EQ(fold(name), fold(group[0])) << name;
  EXPECT_NE(fold("Pilot"), fold("Pilots"));
  EXPECT_NE(fold("Ace"), fold("Acer"));
}

TEST(Passwords, HashedWithArgon2idAndChecked) {
  ASSERT_TRUE(init());
  std::string hash = hashPassword("correct horse");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  EXPECT_EQ(hash.find("correct horse"), std::string::npos);
  EXPECT_TRUE(passwordMatches(hash, "correct horse"));
  EXPECT_FALSE(passwordMatches(hash, "correct horsf"));
  EXPECT_NE(hashPassword("correct horse"), hash);  // salted
  EXPECT_TRUE(passwordProblem("short"));
  EXPECT_TRUE(passwordProblem(std::string(200, 'x')));
  EXPECT_TRUE(passwordProblem("tab\tinside ok?"));
  EXPECT_FALSE(passwordProblem("a good password"));
}

TEST(Tokens, AreRandom256BitsKeptAsTheirHash) {
  ASSERT_TRUE(init());
  std::string a = newToken(), b = newToken();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  EXPECT_EQ(tokenHash(a).size(), 64u);
  EXPECT_NE(tokenHash(a), a);
  // The token hash carries no salt, unlike the password hash, so the same token leads to the same
  // stored value each time.
  EXPECT_EQ(tokenHash(a), tokenHash(a));
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace server::accounts
