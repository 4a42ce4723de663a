// The collision kernel: hashed uniform grid by counting sort, pairs once each, sorted contact
// diff, and the grid walks behind ray casts and overlaps.
#include "engine/physics/CollisionSpace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine::physics {

namespace {

constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kMaxSlots = kSlotMask;  // the all-ones slot is kNoProxy's
constexpr uint32_t kNone = 0xffffffffu;
// a volume spanning more cells than this is tested one by one instead (floors, huge walls)
constexpr int64_t kMaxCellsPerVolume = 1024;
constexpr int64_t kMaxQueryCells = 4096;
constexpr uint8_t kHuge = 8;
constexpr uint8_t kLost = 16;  // not finite: never placed, never met
// cell coordinates are stored 21 bits an axis, offset so that the origin sits mid-range
constexpr int32_t kCellOffset = 1 << 20;
constexpr int32_t kCellMax = (1 << 21) - 1;


uint64_t pack(int32_t x, int32_t y, int32_t z) {
  return (uint64_t(uint32_t(x)) << 42) | (uint64_t(uint32_t(y)) << 21) | uint64_t(uint32_t(z));
}

bool finite(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return (bits & 0x7f800000u) != 0x7f800000u;
}
bool finite(vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }

}  // namespace

CollisionSpace::CollisionSpace() { bucketStart_.assign(2, 0); }

uint32_t CollisionSpace::dense(ProxyId id) const {
  uint32_t slot = id & kSlotMask;
  if (id == kNoProxy || slot >= denseOf_.size() || generation_[slot] != (id >> kSlotBits) ||
      denseOf_[slot] == kNone)
    throw std::out_of_range("collision volume used after its removal");
  return denseOf_[slot];
}

ProxyId CollisionSpace::idOf(uint32_t d) const {
  uint32_t slot = slotOf_[d];
  return slot | (generation_[slot] << kSlotBits);
}

bool CollisionSpace::alive(ProxyId id) const {
  uint32_t slot = id & kSlotMask;
  return id != kNoProxy && slot < denseOf_.size() && denseOf_[slot] != kNone &&
         generation_[slot] == (id >> kSlotBits);
}

ProxyId CollisionSpace::add(const ProxyDesc& desc) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (denseOf_.size() >= kMaxSlots) throw std::length_error("too many collision volumes");
    slot = static_cast<uint32_t>(denseOf_.size());
    denseOf_.push_back(kNone);
    generation_.push_back(0);
  }
  uint32_t d = static_cast<uint32_t>(shapes_.size());
  denseOf_[slot] = d;
  Aabb b = desc.shape.bounds();
  int layer = desc.layer & 31;
  shapes_.push_back(desc.shape);
  min_.push_back(b.min);
  max_.push_back(b.max);
  layer_.push_back(static_cast<uint8_t>(layer));
  flags_.push_back(static_cast<uint8_t>((desc.trigger ? kTrigger : 0) | (desc.dynamic ? kDynamic : 0)));
  meets_.push_back(matrix_.mask(layer));
  owner_.push_back(desc.owner);
  serial_.push_back(nextSerial_++);
  slotOf_.push_back(slot);
  stamp_.push_back(0);
  user_.push_back(desc.user);
  ++alive_;
  return slot | (generation_[slot] << kSlotBits);
}

void CollisionSpace::remove(ProxyId id) {
  if (!alive(id)) return;
  uint32_t slot = id & kSlotMask;
  uint32_t d = denseOf_[slot];
  // the arrays close up at the next grid build; until then queries skip it
  flags_[d] |= kDead;
  denseOf_[slot] = kNone;
  generation_[slot] = (generation_[slot] + 1) & ((1u << (32 - kSlotBits)) - 1);
  freeSlots_.push_back(slot);
  --alive_;
  ++dead_;
}

void CollisionSpace::setShape(ProxyId id, const Shape& shape) {
  uint32_t d = dense(id);
  Aabb b = shape.bounds();
  if (b.min != min_[d] || b.max != max_[d]) gridDirty_ = true;
  shapes_[d] = shape;
  min_[d] = b.min;
  max_[d] = b.max;
}

void CollisionSpace::setLayer(ProxyId id, int layer) {
  uint32_t d = dense(id);
  layer_[d] = static_cast<uint8_t>(layer & 31);
  meets_[d] = matrix_.mask(layer & 31);
}

void CollisionSpace::setTrigger(ProxyId id, bool trigger) {
  uint32_t d = dense(id);
  flags_[d] = static_cast<uint8_t>(trigger ? flags_[d] | kTrigger : flags_[d] & ~kTrigger);
}

void CollisionSpace::setDynamic(ProxyId id, bool dynamic) {
  uint32_t d = dense(id);
  flags_[d] = static_cast<uint8_t>(dynamic ? flags_[d] | kDynamic : flags_[d] & ~kDynamic);
}

void CollisionSpace::setOwner(ProxyId id, uint32_t owner) { owner_[dense(id)] = owner; }

void CollisionSpace::setLayerMatrix(const LayerMatrix& m) {
  matrix_ = m;
  for (size_t i = 0; i < layer_.size(); ++i) meets_[i] = matrix_.mask(layer_[i]);
}

void CollisionSpace::compact() {
  if (dead_ == 0) return;
  size_t n = shapes_.size(), w = 0;
  for (size_t r = 0; r < n; ++r) {
    if (flags_[r] & kDead) continue;
    if (w != r) {
      shapes_[w] = shapes_[r];
      min_[w] = min_[r];
      max_[w] = max_[r];
      layer_[w] = layer_[r];
      flags_[w] = flags_[r];
      meets_[w] = meets_[r];
      owner_[w] = owner_[r];
      serial_[w] = serial_[r];
      slotOf_[w] = slotOf_[r];
      stamp_[w] = stamp_[r];
      user_[w] = user_[r];
      denseOf_[slotOf_[w]] = static_cast<uint32_t>(w);
    }
    ++w;
  }
  shapes_.resize(w);
  min_.resize(w);
  max_.resize(w);
  layer_.resize(w);
  flags_.resize(w);
  meets_.resize(w);
  owner_.resize(w);
  serial_.resize(w);
  slotOf_.resize(w);
  stamp_.resize(w);
  user_.resize(w);
  dead_ = 0;
  gridDirty_ = true;
}

void CollisionSpace::cellCoords(vec3 p, int32_t c[3]) const {
  for (int k = 0; k < 3; ++k) {
    // clamp in float first: converting an out-of-range float to int is undefined; and floor
    // by truncation, since without SSE4.1 std::floor is a library call in the hottest loop
    float f = p[k] * invCell_ + float(kCellOffset);
    f = f < 0.f ? 0.f : (f > float(kCellMax) ? float(kCellMax) : f);
    c[k] = static_cast<int32_t>(f);
  }
}

uint64_t CollisionSpace::cellKey(vec3 p) const {
  int32_t c[3];
  cellCoords(p, c);
  return pack(c[0], c[1], c[2]);
}

uint32_t CollisionSpace::bucketOf(uint64_t key) const {
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> bucketShift_);
}

void CollisionSpace::consider(uint32_t i, uint32_t j) {
  uint8_t fi = flags_[i], fj = flags_[j];
  // two solids that no dynamic body carries never matter to anyone
  if (!((fi | fj) & (kTrigger | kDynamic))) return;
  if (!((meets_[i] >> layer_[j]) & 1u)) return;
  if (owner_[i] != 0 && owner_[i] == owner_[j]) return;
  Penetration p;
  if (!penetrate(shapes_[i], shapes_[j], p)) return;
  if (serial_[i] > serial_[j]) {
    std::swap(i, j);
    std::swap(fi, fj);
    p.normal = -p.normal;
  }
  uint64_t key = (uint64_t(serial_[i]) << 32) | serial_[j];
  if ((fi | fj) & kTrigger) {
    current_.push_back({key, idOf(i), idOf(j)});
    return;
  }
  bool both = (fi & kDynamic) && (fj & kDynamic);
  if (fi & kDynamic)
    pushRecs_.push_back({key, {idOf(i), idOf(j), p.normal, p.depth, both}});
  else
    pushRecs_.push_back({key, {idOf(j), idOf(i), -p.normal, p.depth, both}});
}

void CollisionSpace::buildGrid(bool findPairs) {
  compact();
  const uint32_t n = static_cast<uint32_t>(shapes_.size());
  gridCount_ = n;
  huge_.clear();
  if (findPairs) {
    current_.clear();
    pushRecs_.clear();
  }
  gridDirty_ = false;
  gridCells_ = false;
  entries_.clear();

  // the typical volume size, ignoring the few big ones (walls) that would coarsen the grid
  double sum = 0;
  uint32_t counted = 0;
  float reach = 0;
  for (uint32_t i = 0; i < n; ++i) {
    flags_[i] &= static_cast<uint8_t>(~(kHuge | kLost));
    vec3 lo = min_[i], hi = max_[i];
    if (!finite(lo) || !finite(hi)) {
      flags_[i] |= kLost;
      continue;
    }
    vec3 e = hi - lo;
    sum += std::max(e.x, std::max(e.y, e.z));
    for (int k = 0; k < 3; ++k) reach = std::max(reach, std::max(-lo[k], hi[k]));
    ++counted;
  }
  if (counted == 0) return;
  double mean = sum / counted, sum2 = 0;
  uint32_t counted2 = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (flags_[i] & kLost) continue;
    vec3 e = max_[i] - min_[i];
    float m = std::max(e.x, std::max(e.y, e.z));
    if (m <= 4 * mean) sum2 += m, ++counted2;
  }
  float cell = static_cast<float>(counted2 ? sum2 / counted2 : mean) * cellScale;
  // keep every cell coordinate within the 21 bits a key holds for it
  cell = std::max({cell, 1e-4f, reach / float(kCellOffset - 2)});
  invCell_ = 1.f / cell;

  // bucket table sized from the last build's entry count; a poor guess only lengthens chains
  uint32_t buckets =
      std::bit_ceil(static_cast<uint32_t>(std::max<size_t>({64, lastEntries_, size_t(n)})));
  bucketShift_ = 64 - std::countr_zero(buckets);
  bucketStart_.assign(size_t(buckets) + 1, 0);
  ranges_.resize(n);
  // raw pointers: through the members every store would force the vectors to be re-read
  uint32_t* start = bucketStart_.data();
  Range* ranges = ranges_.data();
  uint8_t* flags = flags_.data();
  const vec3* mins = min_.data();
  const vec3* maxs = max_.data();
  const uint32_t shift = bucketShift_;
  auto bucket = [shift](uint64_t key) {
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  };
  vec3 lo(INFINITY), hi(-INFINITY);
  size_t count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (flags[i] & kLost) continue;
    Range r;
    cellCoords(mins[i], r.lo);
    cellCoords(maxs[i], r.hi);
    ranges[i] = r;
    int64_t cells = int64_t(r.hi[0] - r.lo[0] + 1) * (r.hi[1] - r.lo[1] + 1) * (r.hi[2] - r.lo[2] + 1);
    if (cells > kMaxCellsPerVolume) {
      flags[i] |= kHuge;
      huge_.push_back(i);
      continue;
    }
    lo = glm::min(lo, mins[i]);
    hi = glm::max(hi, maxs[i]);
    count += size_t(cells);
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) ++start[bucket(pack(x, y, z)) + 1];
  }
  lastEntries_ = count;
  gridMin_ = lo;
  gridMax_ = hi;
  gridCells_ = count > 0;
  for (uint32_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  entries_.resize(count);
  Entry* out = entries_.data();
  const uint8_t* layers = layer_.data();
  for (uint32_t i = 0; i < n; ++i) {
    if (flags[i] & (kLost | kHuge)) continue;
    const Range r = ranges[i];
    const uint8_t f = flags[i], l = layers[i];
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          uint64_t key = pack(x, y, z);
          uint8_t lowest = static_cast<uint8_t>((x == r.lo[0]) | ((y == r.lo[1]) << 1) | ((z == r.lo[2]) << 2));
          out[start[bucket(key)]++] = Entry{key, i, lowest, f, l, 0};
        }
  }
  // the scatter left each bucket's start at the next one's; shift back
  for (uint32_t b = buckets; b > 0; --b) start[b] = start[b - 1];
  start[0] = 0;

  if (!findPairs) return;

  const Entry* en = entries_.data();
  for (uint32_t b = 0; b < buckets; ++b) {
    uint32_t s = start[b], e = start[b + 1];
    for (uint32_t x = s; x + 1 < e; ++x) {
      const Entry& p = en[x];
      uint32_t meets = matrix_.mask(p.layer);
      const vec3 pmin = mins[p.index], pmax = maxs[p.index];
      for (uint32_t y = x + 1; y < e; ++y) {
        const Entry& q = en[y];
        if (q.key != p.key) continue;
        // two solids that no dynamic body carries never matter to anyone
        if (!((p.flags | q.flags) & (kTrigger | kDynamic))) continue;
        if (!((meets >> q.layer) & 1u)) continue;
        // a pair sharing several cells is taken only in the first: on each axis, the cell
        // where one of the two begins
        if ((p.lowest | q.lowest) != 7) continue;
        const vec3 qmin = mins[q.index], qmax = maxs[q.index];
        if (pmin.x > qmax.x || qmin.x > pmax.x || pmin.y > qmax.y || qmin.y > pmax.y ||
            pmin.z > qmax.z || qmin.z > pmax.z)
          continue;
        consider(p.index, q.index);
      }
    }
  }
  for (size_t k = 0; k < huge_.size(); ++k) {
    uint32_t h = huge_[k];
    Aabb hb{min_[h], max_[h]};
    for (uint32_t i = 0; i < n; ++i) {
      if (i == h || (flags_[i] & kLost)) continue;
      if ((flags_[i] & kHuge) && i < h) continue;  // that pair was taken from i's side
      if (!hb.overlaps({min_[i], max_[i]})) continue;
      consider(h, i);
    }
  }
}

void CollisionSpace::ensureGrid() {
  if (gridDirty_) buildGrid(false);
}

void CollisionSpace::step() {
  buildGrid(true);
  std::sort(current_.begin(), current_.end());
  entered_.clear();
  exited_.clear();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
      entered_.push_back({current_[i].a, current_[i].b});
      ++i;
    } else if (i == current_.size() || previous_[j].key < current_[i].key) {
      // a removed volume's contacts end without a word
      if (alive(previous_[j].a) && alive(previous_[j].b))
        exited_.push_back({previous_[j].a, previous_[j].b});
      ++j;
    } else {
      ++i, ++j;
    }
  }
  std::swap(current_, previous_);
  std::sort(pushRecs_.begin(), pushRecs_.end(),
            [](const PushRec& a, const PushRec& b) { return a.key < b.key; });
  pushes_.clear();
  for (const PushRec& r : pushRecs_) pushes_.push_back(r.push);
}

bool CollisionSpace::accepts(uint32_t i, uint32_t layerMask, bool hitTriggers) const {
  uint8_t f = flags_[i];
  if (f & (kDead | kLost)) return false;
  if (!((layerMask >> layer_[i]) & 1u)) return false;
  return hitTriggers || !(f & kTrigger);
}

std::optional<CollisionSpace::Hit> CollisionSpace::raycast(vec3 origin, vec3 dir,
                                                          float maxDistance, uint32_t layerMask,
                                                          bool hitTriggers) {
  float len = glm::length(dir);
  if (!(len > 1e-12f) || !finite(origin) || !(maxDistance >= 0)) return std::nullopt;
  dir /= len;
  ensureGrid();
  if (++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  float best = maxDistance;
  uint32_t bestIndex = kNone;
  vec3 bestNormal{0};
  auto test = [&](uint32_t i) {
    if (stamp_[i] == stampNow_) return;
    stamp_[i] = stampNow_;
    if (!accepts(i, layerMask, hitTriggers)) return;
    vec3 n;
    float t = physics::raycast(shapes_[i], origin, dir, best, n);
    if (t >= 0 && (bestIndex == kNone || t < best)) best = t, bestIndex = i, bestNormal = n;
  };

  if (gridCells_) {
    // clip the ray to the grid's bounds, then walk its cells in order
    float t0 = 0, t1 = maxDistance;
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      if (std::abs(dir[k]) < 1e-12f) {
        if (origin[k] < gridMin_[k] || origin[k] > gridMax_[k]) inside = false;
        continue;
      }
      float a = (gridMin_[k] - origin[k]) / dir[k], b = (gridMax_[k] - origin[k]) / dir[k];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) inside = false;
    }
    if (inside) {
      float cell = 1.f / invCell_;
      int32_t c[3], step[3];
      cellCoords(origin + dir * t0, c);
      float tMax[3], tDelta[3];
      for (int k = 0; k < 3; ++k) {
        step[k] = dir[k] > 0 ? 1 : (dir[k] < 0 ? -1 : 0);
        if (step[k] == 0) {
          tMax[k] = tDelta[k] = INFINITY;
          continue;
        }
        float boundary = float(c[k] - kCellOffset + (step[k] > 0 ? 1 : 0)) * cell;
        tMax[k] = (boundary - origin[k]) / dir[k];
        tDelta[k] = cell / std::abs(dir[k]);
      }
      for (int guard = 0; guard < (1 << 24); ++guard) {
        uint64_t key = pack(c[0], c[1], c[2]);
        uint32_t b = bucketOf(key);
        for (uint32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e)
          if (entries_[e].key == key) test(entries_[e].index);
        int k = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        float exit = tMax[k];
        // nothing in a later cell can come closer than what this cell already gave
        if (bestIndex != kNone && best <= exit) break;
        if (exit > t1) break;
        c[k] += step[k];
        if (c[k] < 0 || c[k] > kCellMax) break;
        tMax[k] += tDelta[k];
      }
    }
  }
  for (uint32_t h : huge_) test(h);
  for (uint32_t i = gridCount_; i < shapes_.size(); ++i) test(i);

  if (bestIndex == kNone) return std::nullopt;
  return Hit{idOf(bestIndex), best, origin + dir * best, bestNormal};
}

void CollisionSpace::overlap(const Shape& shape, uint32_t layerMask, std::vector<ProxyId>& out) {
  out.clear();
  found_.clear();
  Aabb box = shape.bounds();
  if (!finite(box.min) || !finite(box.max)) return;
  ensureGrid();
  if (++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  auto test = [&](uint32_t i) {
    if (stamp_[i] == stampNow_) return;
    stamp_[i] = stampNow_;
    if (!accepts(i, layerMask, true)) return;
    if (!box.overlaps({min_[i], max_[i]})) return;
    if (overlaps(shape, shapes_[i])) found_.push_back(i);
  };
  if (gridCells_ && box.overlaps({gridMin_, gridMax_})) {
    // only the part of the query inside the grid's bounds can find anything in its cells
    int32_t c0[3], c1[3];
    cellCoords(glm::max(box.min, gridMin_), c0);
    cellCoords(glm::min(box.max, gridMax_), c1);
    int64_t cells = int64_t(c1[0] - c0[0] + 1) * (c1[1] - c0[1] + 1) * (c1[2] - c0[2] + 1);
    if (cells > kMaxQueryCells) {
      for (uint32_t i = 0; i < gridCount_; ++i) test(i);
    } else {
      for (int32_t x = c0[0]; x <= c1[0]; ++x)
        for (int32_t y = c0[1]; y <= c1[1]; ++y)
          for (int32_t z = c0[2]; z <= c1[2]; ++z) {
            uint64_t key = pack(x, y, z);
            uint32_t b = bucketOf(key);
            for (uint32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e)
              if (entries_[e].key == key) test(entries_[e].index);
          }
    }
  }
  for (uint32_t h : huge_) test(h);
  for (uint32_t i = gridCount_; i < shapes_.size(); ++i) test(i);
  std::sort(found_.begin(), found_.end(),
            [&](uint32_t a, uint32_t b) { return serial_[a] < serial_[b]; });
  for (uint32_t i : found_) out.push_back(idOf(i));
}

}  // namespace engine::physics
