// The collision kernel: uniform grid by counting sort (dense or hashed), pairs once each, cell
// look-ups for volumes kept out of the grid, sorted contact diff, and the grid walks behind ray
// casts and overlaps.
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
constexpr uint8_t kLost = 16;   // not finite: never placed, never met
constexpr uint8_t kSwept = 32;  // a sphere that came from from_ since the last step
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

// the one box test of the broadphase: touching boxes overlap
inline bool boxesOverlap(vec3 amin, vec3 amax, vec3 bmin, vec3 bmax) {
  return !(amin.x > bmax.x || bmin.x > amax.x || amin.y > bmax.y || bmin.y > amax.y ||
           amin.z > bmax.z || bmin.z > amax.z);
}

// the float's exponent: sizes of one class are within a factor of two of each other
uint32_t sizeClass(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return (bits >> 23) & 0xffu;
}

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
  flags_.push_back(
      static_cast<uint8_t>((desc.trigger ? kTrigger : 0) | (desc.dynamic ? kDynamic : 0)));
  meets_.push_back(matrix_.mask(layer));
  owner_.push_back(desc.owner);
  serial_.push_back(nextSerial_++);
  slotOf_.push_back(slot);
  stamp_.push_back(0);
  user_.push_back(desc.user);
  from_.push_back(desc.shape.center);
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
  // most moving volumes are spheres: their bounds need no call
  Aabb b = shape.kind == ShapeKind::Sphere
               ? Aabb{shape.center - vec3(shape.radius), shape.center + vec3(shape.radius)}
               : shape.bounds();
  if (b.min != min_[d] || b.max != max_[d]) gridDirty_ = true;
  shapes_[d] = shape;
  min_[d] = b.min;
  max_[d] = b.max;
}

void CollisionSpace::setShapes(const ProxyId* ids, const Shape* shapes, size_t count) {
  bool moved = false;
  for (size_t k = 0; k < count; ++k) {
    uint32_t d = denseOf_[ids[k] & kSlotMask];
    const Shape& shape = shapes[k];
    Aabb b = shape.kind == ShapeKind::Sphere
                 ? Aabb{shape.center - vec3(shape.radius), shape.center + vec3(shape.radius)}
                 : shape.bounds();
    moved |= b.min != min_[d] || b.max != max_[d];
    shapes_[d] = shape;
    min_[d] = b.min;
    max_[d] = b.max;
  }
  if (moved) gridDirty_ = true;
}

void CollisionSpace::setSweep(ProxyId id, vec3 from) {
  uint32_t d = dense(id);
  const Shape& s = shapes_[d];
  if (s.kind != ShapeKind::Sphere || !finite(from)) return;
  if (!(flags_[d] & kSwept)) swept_.push_back(id);
  flags_[d] |= kSwept;
  from_[d] = from;
  // the grid places the whole sweep
  min_[d] = glm::min(min_[d], from - vec3(s.radius));
  max_[d] = glm::max(max_[d], from + vec3(s.radius));
  gridDirty_ = true;
}

void CollisionSpace::endSweeps() {
  for (ProxyId id : swept_) {
    if (!alive(id)) continue;
    uint32_t d = dense(id);
    flags_[d] = static_cast<uint8_t>(flags_[d] & ~kSwept);
    const Shape& s = shapes_[d];
    min_[d] = s.center - vec3(s.radius);
    max_[d] = s.center + vec3(s.radius);
  }
  if (!swept_.empty()) gridDirty_ = true;
  swept_.clear();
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
      from_[w] = from_[r];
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
  from_.resize(w);
  dead_ = 0;
  gridDirty_ = true;
}

void CollisionSpace::cellCoords(vec3 p, int32_t c[3]) const {
  for (int k = 0; k < 3; ++k) {
    // clamp in float first: converting an out-of-range float to int is undefined; and floor
    // by truncation, since without SSE4.1 std::floor is a library call in the hottest loop
    float f = p[k] * invCell_ + float(kCellOffset);
    c[k] = static_cast<int32_t>(std::min(std::max(f, 0.f), float(kCellMax)));
  }
}

uint64_t CollisionSpace::cellKey(vec3 p) const {
  int32_t c[3];
  cellCoords(p, c);
  return pack(c[0], c[1], c[2]);
}

bool CollisionSpace::slotOf(int32_t x, int32_t y, int32_t z, uint32_t& slot) const {
  if (dense_) {
    if (x < cellLo_[0] || x > cellHi_[0] || y < cellLo_[1] || y > cellHi_[1] || z < cellLo_[2] ||
        z > cellHi_[2])
      return false;
    slot = uint32_t(x - cellLo_[0]) + dimX_ * uint32_t(y - cellLo_[1]) +
           dimXY_ * uint32_t(z - cellLo_[2]);
    return true;
  }
  slot = static_cast<uint32_t>((pack(x, y, z) * 0x9E3779B97F4A7C15ull) >> bucketShift_);
  return true;
}

// A volume's class is its layer and whether it is active (a trigger or dynamic): two classes
// interact when their layers meet and one of them is active. A set of classes none of which
// interacts with another, itself included, need not be in the grid at all: its volumes look
// up the cells they cover. Taken greedily, largest class first.
uint64_t CollisionSpace::probeClasses(const uint32_t* classCount, uint64_t* edgesOut) const {
  uint64_t edges[64];
  for (int c = 0; c < 64; ++c) {
    uint32_t m = matrix_.mask(c >> 1);
    uint64_t e = 0;
    for (int l = 0; l < 32; ++l) {
      if (!((m >> l) & 1u)) continue;
      e |= 1ull << (2 * l + 1);
      if (c & 1) e |= 1ull << (2 * l);
    }
    edges[c] = e;
    edgesOut[c] = e;
  }
  uint64_t chosen = 0, blocked = 0, done = 0;
  for (;;) {
    int best = -1;
    for (int c = 0; c < 64; ++c)
      if (!((done >> c) & 1) && classCount[c] > 0 && (best < 0 || classCount[c] > classCount[best]))
        best = c;
    if (best < 0) break;
    done |= 1ull << best;
    if (((edges[best] | blocked) >> best) & 1) continue;
    chosen |= 1ull << best;
    blocked |= edges[best];
  }
  return chosen;
}

void CollisionSpace::consider(uint32_t i, uint32_t j) {
  uint8_t fi = flags_[i], fj = flags_[j];
  // two solids that no dynamic body carries never matter to anyone
  if (!((fi | fj) & (kTrigger | kDynamic))) return;
  if (!((meets_[i] >> layer_[j]) & 1u)) return;
  if (owner_[i] != 0 && owner_[i] == owner_[j]) return;
  Penetration p;
  bool met = penetrate(shapes_[i], shapes_[j], p);
  // a swept trigger that only crossed the other during the step: a contact that begins and
  // ends within it, unless they were already in contact (then it ends now, as it did)
  bool crossed = !met && ((fi | fj) & kSwept) && ((fi | fj) & kTrigger) && sweptMeet(i, j);
  if (!met && !crossed) return;
  if (serial_[i] > serial_[j]) {
    std::swap(i, j);
    std::swap(fi, fj);
    p.normal = -p.normal;
  }
  uint64_t key = (uint64_t(serial_[i]) << 32) | serial_[j];
  if (crossed) {
    if (!std::binary_search(previous_.begin(), previous_.end(), Contact{key, 0, 0}))
      current_.push_back({key, idOf(i), idOf(j)});
    return;
  }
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

// Whether the sweeps of i and j (one of them at least swept) came within reach of each other.
bool CollisionSpace::sweptMeet(uint32_t i, uint32_t j) const {
  const bool si = flags_[i] & kSwept, sj = flags_[j] & kSwept;
  if (si && sj) {
    // both spheres moved: the path of i as seen from j against a point
    vec3 a = from_[i] - from_[j], b = shapes_[i].center - shapes_[j].center;
    vec3 c = closestPointOnSegment(vec3(0), a, b);
    float r = shapes_[i].radius + shapes_[j].radius;
    return glm::dot(c, c) < r * r;
  }
  const uint32_t s = si ? i : j, o = si ? j : i;
  Penetration p;
  return penetrate(Shape::capsule(from_[s], shapes_[s].center, shapes_[s].radius), shapes_[o], p);
}

// What one grid build carries from phase to phase.
struct CollisionSpace::GridBuild {
  explicit GridBuild(bool pairs) : findPairs(pairs) {}
  bool findPairs;
  float reach = 0;       // the farthest a finite volume reaches from the origin along an axis
  uint64_t probing = 0;  // classes kept out of the grid
  uint64_t edges[64];    // which classes each class interacts with
  // the largest probe of each size class (by float exponent), to grow the placed volumes by
  // once the cell is known
  vec3 growOf[256];
  vec3 grow{0};
  uint32_t regular = 0;  // size class of the cell: smaller probes look up one cell
  int32_t clo[3] = {kCellMax, kCellMax, kCellMax}, chi[3] = {0, 0, 0};  // cells in use
  size_t count = 0;  // entries: cells of placed volumes
  uint32_t slots = 1;
};

void CollisionSpace::buildGrid(bool findPairs) {
  GridBuild g(findPairs);
  resetGrid(findPairs);
  if (!sortVolumes(g)) return;
  chooseCell(g);
  placeVolumes(g);
  chooseLayout(g);
  scatterEntries(g);
  if (findPairs) pairPlaced(g);
  lookUpProbes(g);
  if (findPairs) pairHuge();
}

void CollisionSpace::resetGrid(bool findPairs) {
  compact();
  gridCount_ = static_cast<uint32_t>(shapes_.size());
  huge_.clear();
  hosted_.clear();
  probes_.clear();
  if (findPairs) {
    current_.clear();
    pushRecs_.clear();
  }
  gridDirty_ = false;
  gridCells_ = false;
  gridAll_ = true;
  dense_ = false;
  entries_.clear();
}

// Splits the volumes into those placed in the grid (hosted) and those that look up cells
// (probes), counts the classes for the next step and samples the sizes; false when no
// volume is finite.
bool CollisionSpace::sortVolumes(GridBuild& g) {
  const uint32_t n = gridCount_;
  // raw pointers: through the members every store would force the vectors to be re-read
  uint8_t* flags = flags_.data();
  const uint8_t* layers = layer_.data();
  const vec3* mins = min_.data();
  const vec3* maxs = max_.data();

  // which kinds stay out of the grid is chosen from the last step's census: any choice is
  // correct, the census only makes it a good one
  const uint64_t probing = g.findPairs ? probeClasses(classCount_.data(), g.edges) : 0;
  g.probing = probing;
  classCount_.fill(0);
  vec3* growOf = g.growOf;
  std::fill(std::begin(g.growOf), std::end(g.growOf), vec3(0));
  sizes_.clear();
  const uint32_t stride = std::max<uint32_t>(1, n / 255);
  uint32_t countdown = 0, growClass = 0;
  vec3 reach3(0), growNow(0);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t f = static_cast<uint8_t>(flags[i] & ~(kHuge | kLost));
    vec3 lo = mins[i], hi = maxs[i];
    if (!finite(lo) || !finite(hi)) {
      flags[i] = f | kLost;
      continue;
    }
    flags[i] = f;
    reach3 = glm::max(reach3, glm::max(-lo, hi));
    uint32_t c = (layers[i] << 1) | ((f & (kTrigger | kDynamic)) != 0);
    ++classCount_[c];
    vec3 e = hi - lo;
    float size = std::max(e.x, std::max(e.y, e.z));
    if ((probing >> c) & 1) {
      probes_.push_back(i);
      // kept in registers while the class repeats, as it does in a swarm
      uint32_t sc = sizeClass(size);
      if (sc != growClass) {
        growOf[growClass] = glm::max(growOf[growClass], growNow);
        growClass = sc;
        growNow = growOf[sc];
      }
      growNow = glm::max(growNow, e);
    } else {
      hosted_.push_back(i);
    }
    // the cell from the median size of a sample of the volumes: a few walls or a crowd of
    // specks then cannot drag it far from what most volumes need
    if (countdown-- == 0) {
      countdown = stride - 1;
      sizes_.push_back(size);
    }
  }
  growOf[growClass] = glm::max(growOf[growClass], growNow);
  if (sizes_.empty()) return false;
  gridAll_ = probes_.empty();
  g.reach = std::max(reach3.x, std::max(reach3.y, reach3.z));
  return true;
}

void CollisionSpace::chooseCell(GridBuild& g) {
  std::nth_element(sizes_.begin(), sizes_.begin() + sizes_.size() / 2, sizes_.end());
  float cell = sizes_[sizes_.size() / 2] * cellScale;
  // keep every cell coordinate within the 21 bits a key holds for it
  cell = std::max({cell, 1e-4f, g.reach / float(kCellOffset - 2)});
  invCell_ = 1.f / cell;

  // Volumes kept out of the grid look up only the cell of their lowest corner. For that, each
  // placed volume also covers the cells that a probe's corner can be in while it touches it:
  // its box grown downwards by the largest probe. Probes bigger than half a cell or so would
  // grow every placed volume too much; they look up every cell they cover instead.
  g.regular = sizeClass(cell);
  vec3 grow(0);
  for (uint32_t k = 0; k < g.regular; ++k) grow = glm::max(grow, g.growOf[k]);
  g.grow = grow * 1.001f;  // rounding in mins - grow must never leave a touching probe's cell out
}

// The cell range of each placed volume; those that would cover too many cells are huge.
void CollisionSpace::placeVolumes(GridBuild& g) {
  uint8_t* flags = flags_.data();
  const vec3* mins = min_.data();
  const vec3* maxs = max_.data();
  const vec3 grow = g.grow;
  ranges_.resize(gridCount_);
  Range* ranges = ranges_.data();
  vec3 lo(INFINITY), hi(-INFINITY);
  int32_t clo[3] = {kCellMax, kCellMax, kCellMax}, chi[3] = {0, 0, 0};
  size_t count = 0;
  for (uint32_t i : hosted_) {
    Range r;
    cellCoords(mins[i] - grow, r.lo);
    cellCoords(maxs[i], r.hi);
    ranges[i] = r;
    int64_t cells =
        int64_t(r.hi[0] - r.lo[0] + 1) * (r.hi[1] - r.lo[1] + 1) * (r.hi[2] - r.lo[2] + 1);
    if (cells > kMaxCellsPerVolume) {
      flags[i] |= kHuge;
      huge_.push_back(i);
      continue;
    }
    lo = glm::min(lo, mins[i]);
    hi = glm::max(hi, maxs[i]);
    for (int k = 0; k < 3; ++k)
      clo[k] = std::min(clo[k], r.lo[k]), chi[k] = std::max(chi[k], r.hi[k]);
    count += size_t(cells);
  }
  for (int k = 0; k < 3; ++k) g.clo[k] = clo[k], g.chi[k] = chi[k];
  g.count = count;
  gridMin_ = lo;
  gridMax_ = hi;
  gridCells_ = count > 0;
  lastEntries_ = count;
}

void CollisionSpace::chooseLayout(GridBuild& g) {
  const int32_t* clo = g.clo;
  const int32_t* chi = g.chi;
  const size_t count = g.count;
  uint32_t slots = 1;
  if (gridCells_) {
    int64_t box = int64_t(chi[0] - clo[0] + 1) * (chi[1] - clo[1] + 1) * (chi[2] - clo[2] + 1);
    // dense while the box holds not many more cells than there are entries: then the table
    // is no bigger than a hash table would be, and neighbours in x are neighbours in memory
    dense_ = box <= int64_t(4 * count + 4096) && box < (int64_t(1) << 26);
    if (dense_) {
      for (int k = 0; k < 3; ++k) cellLo_[k] = clo[k], cellHi_[k] = chi[k];
      dimX_ = uint32_t(chi[0] - clo[0] + 1);
      dimXY_ = dimX_ * uint32_t(chi[1] - clo[1] + 1);
      slots = uint32_t(box);
    } else {
      // sparse enough that a probe's cell mostly finds its slot empty
      slots = std::bit_ceil(static_cast<uint32_t>(std::max<size_t>(64, 4 * count)));
      bucketShift_ = 64 - std::countr_zero(slots);
      for (int k = 0; k < 3; ++k) cellLo_[k] = 0, cellHi_[k] = kCellMax;
    }
  }
  g.slots = slots;
}

// Counting sort of the placed volumes' cells into their slots.
void CollisionSpace::scatterEntries(GridBuild& g) {
  const uint8_t* flags = flags_.data();
  const uint8_t* layers = layer_.data();
  const uint32_t slots = g.slots;
  const Range* ranges = ranges_.data();
  bucketStart_.assign(size_t(slots) + 1, 0);
  uint32_t* start = bucketStart_.data();
  for (uint32_t i : hosted_) {
    if (flags[i] & kHuge) continue;
    const Range r = ranges[i];
    uint32_t s = 0;
    for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
        if (dense_) {  // a row of cells is a row of slots
          slotOf(r.lo[0], y, z, s);
          for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) ++start[++s];
          continue;
        }
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
          if (slotOf(x, y, z, s)) ++start[s + 1];
      }
  }
  for (uint32_t b = 0; b < slots; ++b) start[b + 1] += start[b];
  entries_.resize(g.count);
  Entry* out = entries_.data();
  for (uint32_t i : hosted_) {
    const uint8_t f = flags[i], l = layers[i];
    if (f & kHuge) continue;
    const Range r = ranges[i];
    uint32_t s = 0;
    for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
        const uint8_t lowYZ = static_cast<uint8_t>(((y == r.lo[1]) << 1) | ((z == r.lo[2]) << 2));
        if (dense_) {
          slotOf(r.lo[0], y, z, s);
          for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x, ++s)
            out[start[s]++] = Entry{pack(x, y, z), i, uint8_t(lowYZ | (x == r.lo[0])), f, l, 0};
          continue;
        }
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
          if (slotOf(x, y, z, s))
            out[start[s]++] = Entry{pack(x, y, z), i, uint8_t(lowYZ | (x == r.lo[0])), f, l, 0};
      }
  }
  // the scatter left each slot's start at the next one's; shift back
  for (uint32_t b = slots; b > 0; --b) start[b] = start[b - 1];
  start[0] = 0;
}

// Pairs of placed volumes, each taken in the one cell where both begin.
void CollisionSpace::pairPlaced(const GridBuild& g) {
  // placed kinds that never meet one another (targets among shots) need no pass over cells
  const uint64_t probing = g.probing;
  bool placedMeet = probing == 0;
  if (!placedMeet) {
    uint64_t placed = 0;
    for (int c = 0; c < 64; ++c)
      if (classCount_[c] && !((probing >> c) & 1)) placed |= 1ull << c;
    for (int c = 0; c < 64; ++c)
      if (((placed >> c) & 1) && (g.edges[c] & placed)) placedMeet = true;
  }
  if (!gridCells_ || !placedMeet) return;
  const vec3* mins = min_.data();
  const vec3* maxs = max_.data();
  const uint32_t* start = bucketStart_.data();
  const Entry* en = entries_.data();
  for (uint32_t b = 0; b < g.slots; ++b) {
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
        if (!boxesOverlap(pmin, pmax, mins[q.index], maxs[q.index])) continue;
        consider(p.index, q.index);
      }
    }
  }
}

// Volumes kept out of the grid look up the cells they cover: small ones the cell of their
// lowest corner, larger ones every cell, taking a pair in the first cell both cover.
void CollisionSpace::lookUpProbes(const GridBuild& g) {
  uint8_t* flags = flags_.data();
  const vec3* mins = min_.data();
  const vec3* maxs = max_.data();
  const uint32_t* meetsOf = meets_.data();
  const uint32_t* start = bucketStart_.data();
  const Entry* en = entries_.data();
  const int32_t* clo = g.clo;
  const int32_t* chi = g.chi;
  auto candidate = [&](uint32_t i, const Entry& q, vec3 pmin, vec3 pmax) {
    if (!((meetsOf[i] >> q.layer) & 1u)) return;
    if (!((flags[i] | q.flags) & (kTrigger | kDynamic))) return;
    if (!boxesOverlap(pmin, pmax, mins[q.index], maxs[q.index])) return;
    consider(i, q.index);
  };
  for (uint32_t i : probes_) {
    const vec3 pmin = mins[i], pmax = maxs[i];
    const vec3 e = pmax - pmin;
    if (sizeClass(std::max(e.x, std::max(e.y, e.z))) < g.regular) {
      if (!gridCells_) continue;
      int32_t c[3];
      cellCoords(pmin, c);
      uint32_t s;
      if (!slotOf(c[0], c[1], c[2], s)) continue;
      uint32_t e0 = start[s], e1 = start[s + 1];
      if (e0 == e1) continue;
      const uint64_t key = pack(c[0], c[1], c[2]);
      for (uint32_t k = e0; k < e1; ++k)
        if (en[k].key == key) candidate(i, en[k], pmin, pmax);
      continue;
    }
    Range r;
    cellCoords(pmin, r.lo);
    cellCoords(pmax, r.hi);
    int64_t cells =
        int64_t(r.hi[0] - r.lo[0] + 1) * (r.hi[1] - r.lo[1] + 1) * (r.hi[2] - r.lo[2] + 1);
    if (cells > kMaxCellsPerVolume) {
      flags[i] |= kHuge;
      huge_.push_back(i);
      continue;
    }
    if (!gridCells_) continue;
    int32_t x0 = std::max(r.lo[0], clo[0]), x1 = std::min(r.hi[0], chi[0]);
    int32_t y0 = std::max(r.lo[1], clo[1]), y1 = std::min(r.hi[1], chi[1]);
    int32_t z0 = std::max(r.lo[2], clo[2]), z1 = std::min(r.hi[2], chi[2]);
    uint32_t s = 0;
    // the first cell both cover, as for two placed volumes
    for (int32_t z = z0; z <= z1; ++z)
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          if (!slotOf(x, y, z, s)) continue;
          const uint64_t key = pack(x, y, z);
          const uint8_t lowest =
              static_cast<uint8_t>((x == r.lo[0]) | ((y == r.lo[1]) << 1) | ((z == r.lo[2]) << 2));
          for (uint32_t k = start[s]; k < start[s + 1]; ++k)
            if (en[k].key == key && (lowest | en[k].lowest) == 7) candidate(i, en[k], pmin, pmax);
        }
  }
}

// Huge volumes (floors, walls) against every other, one by one.
void CollisionSpace::pairHuge() {
  const uint32_t n = gridCount_;
  for (size_t k = 0; k < huge_.size(); ++k) {
    uint32_t h = huge_[k];
    for (uint32_t i = 0; i < n; ++i) {
      if (i == h || (flags_[i] & kLost)) continue;
      if ((flags_[i] & kHuge) && i < h) continue;  // that pair was taken from i's side
      if (!boxesOverlap(min_[h], max_[h], min_[i], max_[i])) continue;
      consider(h, i);
    }
  }
}

void CollisionSpace::ensureGrid() {
  if (gridDirty_ || !gridAll_) buildGrid(false);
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
  // queries see the volumes where they are, not their sweeps
  endSweeps();
}

bool CollisionSpace::accepts(uint32_t i, uint32_t layerMask, bool hitTriggers) const {
  uint8_t f = flags_[i];
  if (f & (kDead | kLost)) return false;
  if (!((layerMask >> layer_[i]) & 1u)) return false;
  return hitTriggers || !(f & kTrigger);
}

std::optional<CollisionSpace::Hit> CollisionSpace::raycast(vec3 origin, vec3 dir, float maxDistance,
                                                           uint32_t layerMask, bool hitTriggers) {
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
        uint32_t b;
        if (slotOf(c[0], c[1], c[2], b))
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
            uint32_t b;
            if (slotOf(x, y, z, b))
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
