// Fuzz target for the save store's values: the bytes are a run of writes, reads and deletes of
// typed values under keys made of any bytes, on a store in memory. Every value read back is the
// one last written under its key and type; nothing faults.
#include "engine/core/Log.h"
#include "engine/store/SaveStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {
struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool more() const { return at < end; }
  uint8_t byte() { return at < end ? *at++ : 0; }
  std::string bytes(size_t n) {
    n = std::min<size_t>(n, static_cast<size_t>(end - at));
    std::string s(reinterpret_cast<const char*>(at), n);
    at += n;
    return s;
  }
  template <class T>
  T value() {
    T v{};
    std::string b = bytes(sizeof v);
    std::memcpy(&v, b.data(), b.size());
    return v;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::Capture quiet;  // the store's warnings are its business, not the fuzzer's output
  engine::SaveStore store(":memory:");
  // what each key holds now: the kind (0 int, 1 float, 2 bool, 3 string) and its bytes
  std::map<std::string, std::pair<int, std::string>> model;
  Reader r{data, data + size};
  for (int op = 0; op < 256 && r.more(); ++op) {
    const uint8_t code = r.byte();
    std::string key = r.bytes(r.byte() % 24);
    std::replace(key.begin(), key.end(), '\0', '0');  // keys are text
    const int kind = code % 4;
    switch ((code >> 2) % 4) {
      case 0: {  // write
        bool ok = true;
        std::string held;
        if (kind == 0) {
          int32_t v = r.value<int32_t>();
          ok = store.setInt(key, v);
          held.assign(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (kind == 1) {
          float v = r.value<float>();
          ok = store.setFloat(key, v);
          if (!std::isfinite(v) && ok) std::abort();  // refused: the key keeps what it held
          held.assign(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (kind == 2) {
          bool v = r.byte() & 1;
          ok = store.setBool(key, v);
          held = v ? "1" : "0";
        } else {
          held = r.bytes(r.byte() % 64);
          ok = store.setString(key, held);
        }
        if (ok) model[key] = {kind, held};
        break;
      }
      case 1: {  // read what the model says is there
        auto it = model.find(key);
        if (it == model.end() || it->second.first != kind) break;
        const std::string& held = it->second.second;
        if (kind == 0) {
          int32_t v = 0;
          std::memcpy(&v, held.data(), sizeof v);
          if (store.getInt(key, v ^ 1) != v) std::abort();
        } else if (kind == 1) {
          float v = 0;
          std::memcpy(&v, held.data(), sizeof v);
          float got = store.getFloat(key, 0);
          if (std::memcmp(&got, &v, sizeof v) != 0 && !(got == 0 && v == 0)) std::abort();
        } else if (kind == 2) {
          if (store.getBool(key, held != "1") != (held == "1")) std::abort();
        } else if (store.getString(key, "?") != held) {
          std::abort();
        }
        break;
      }
      case 2:  // read under any type: a fallback or a value, never a fault
        store.getInt(key, 0);
        store.getFloat(key, 0);
        store.getBool(key, false);
        store.getString(key, "");
        store.getVec3(key);
        break;
      default:
        if (store.deleteKey(key)) model.erase(key);
        break;
    }
  }
  return 0;
}
