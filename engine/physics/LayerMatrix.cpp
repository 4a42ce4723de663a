// Reading the layer matrix from content, with errors that say where the content is wrong.
#include "engine/physics/LayerMatrix.h"

#include "engine/scene/ContentPaths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace engine::physics {

namespace {

// Joins source, JSON pointer and message, so a bad second member of the third ignore pair is
// reported at /ignore/2/1; an empty pointer means the whole document and prints as "/".
[[noreturn]] void fail(std::string_view source, std::string_view pointer, std::string_view what) {
  throw ContentError(fmt::format("{}: {}: {}", source, pointer.empty() ? "/" : pointer, what));
}

// "0" to "31" as written plainly: "08" or "+8" would be a second spelling of one layer
std::optional<int> parseLayerNumber(std::string_view s) {
  int v = -1;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it can't use, so "3x" would give 3 without the end
  // check. The size test lets "0" itself through while refusing "08".
  if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v >= kLayerCount ||
      (s.size() > 1 && s[0] == '0'))
    return std::nullopt;
  return v;
}

}  // namespace

// Writes both masks so that the relation stays symmetric: set(3, 5, false) clears bit 5 of
// masks_[3] and bit 3 of masks_[5].
void LayerMatrix::set(int a, int b, bool meet) {
  // Wraps out-of-range layers (32 becomes 0) so that the shifts below stay under 32 bits.
  a &= 31, b &= 31;
  if (meet) {
    masks_[a] |= 1u << b;
    masks_[b] |= 1u << a;
  } else {
    masks_[a] &= ~(1u << b);
    masks_[b] &= ~(1u << a);
  }
}

// Names win over numbers: if layer 4 is named "7", then "7" finds layer 4. Unnamed layers are
// skipped, so an empty string matches none of them and fails as a number too.
std::optional<int> LayerMatrix::find(std::string_view nameOrNumber) const {
  for (int i = 0; i < kLayerCount; ++i)
    if (!names_[i].empty() && names_[i] == nameOrNumber) return i;
  return parseLayerNumber(nameOrNumber);
}

LayerMatrix LayerMatrix::parse(std::string_view text, std::string_view source) {
  // the content reader names the line of a syntax error, a number too large and a duplicate key
  const Json doc = parseJsonText(std::string(text), std::string(source));
  if (!doc.is_object()) fail(source, "", "expected an object with \"layers\" and \"ignore\"");

  LayerMatrix m;
  // Without this check a misspelt key would be ignored and its settings silently lost.
  for (auto& [key, value] : doc.items()) {
    if (key != "layers" && key != "ignore" && key != "gravity")
      fail(source, "/" + key, "unknown key (expected \"layers\", \"ignore\" or \"gravity\")");
  }
  // Must come before "ignore", whose pairs may use these names through find; the order of the keys
  // in the document doesn't matter.
  if (auto it = doc.find("layers"); it != doc.end()) {
    if (!it->is_object()) fail(source, "/layers", "expected an object of layer number to name");
    for (auto& [key, value] : it->items()) {
      std::string ptr = "/layers/" + key;
      auto layer = parseLayerNumber(key);
      if (!layer) fail(source, ptr, fmt::format("expected a layer number 0..31, got \"{}\"", key));
      if (!value.is_string() || value.get<std::string>().empty())
        fail(source, ptr, fmt::format("expected a layer name, got {}", value.dump()));
      std::string name = value.get<std::string>();
      // find returns the first layer with a matching name, so a shared name would leave the higher
      // layer unreachable by it.
      for (int i = 0; i < kLayerCount; ++i)
        if (i != *layer && m.names_[i] == name)
          fail(source, ptr, fmt::format("layer name \"{}\" is already layer {}", name, i));
      m.names_[*layer] = std::move(name);
    }
  }
  if (auto it = doc.find("ignore"); it != doc.end()) {
    if (!it->is_array()) fail(source, "/ignore", "expected an array of [layer, layer] pairs");
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& pair = (*it)[i];
      std::string ptr = fmt::format("/ignore/{}", i);
      if (!pair.is_array() || pair.size() != 2)
        fail(source, ptr, fmt::format("expected a pair [layer, layer], got {}", pair.dump()));
      int ab[2];
      for (int k = 0; k < 2; ++k) {
        const auto& v = pair[k];
        std::optional<int> layer;
        // A float such as 3.0 is refused, but the string "3" is accepted through find. The range
        // is tested on 64 bits, before the narrowing to int.
        if (v.is_number_integer()) {
          int64_t n = v.get<int64_t>();
          if (n >= 0 && n < kLayerCount) layer = static_cast<int>(n);
        } else if (v.is_string()) {
          layer = m.find(v.get<std::string>());
        }
        if (!layer)
          fail(source, fmt::format("{}/{}", ptr, k),
               fmt::format("expected a layer number 0..31 or a name from \"layers\", got {}",
                           v.dump()));
        ab[k] = *layer;
      }
      // Pairs only ever clear bits, so repeats and reversed pairs are harmless, and [2, 2] stops
      // layer 2 from meeting itself.
      m.set(ab[0], ab[1], false);
    }
  }
  if (auto it = doc.find("gravity"); it != doc.end()) {
    if (!it->is_array() || it->size() != 3)
      fail(source, "/gravity", fmt::format("expected [x, y, z], got {}", it->dump()));
    for (int k = 0; k < 3; ++k)
      if (!finiteFloat((*it)[static_cast<size_t>(k)], m.gravity[k]))
        fail(
            source, fmt::format("/gravity/{}", k),
            fmt::format("expected {}, got {}", kFiniteFloat, (*it)[static_cast<size_t>(k)].dump()));
  }
  return m;
}

// A file that doesn't exist gives the default matrix, while one that exists with bad content
// throws from parse.
LayerMatrix LayerMatrix::load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return LayerMatrix{};
  return parse(readTextFile(path), path);
}

}  // namespace engine::physics
