/// Sha256: the SHA-256 digest (FIPS 180-4), fed in pieces, for what must name content the same
/// way on every platform and on the online service (the content folder's identity, a
/// recording's).
///
///   engine::Sha256 h;
///   h.update("abc");
///   std::string hex = h.hex();  // "ba7816bf..."
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  /// The digest of everything fed; the object is spent after it (feed a new one for more).
  std::array<uint8_t, 32> digest();
  /// The digest as 64 lower-case hex digits.
  std::string hex();
  /// The hex digest of `bytes` at once.
  static std::string of(std::string_view bytes);

 private:
  void block(const uint8_t* p);
  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buf_{};
  size_t used_ = 0;
  uint64_t length_ = 0;  // bytes fed
};

}  // namespace engine
