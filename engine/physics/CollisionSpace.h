/// CollisionSpace: the collision kernel, independent of the scene graph. Volumes are proxies
/// in contiguous arrays (world shape, bounds, layer, trigger and dynamic flags); each step
/// rebuilds a uniform grid by counting sort (dense over the volumes' extent, hashed when that
/// is too sparse), finds the overlapping pairs once each, diffs the sorted trigger contacts
/// against the last step's for enter and exit, and lists the push-outs of dynamic solids.
/// Volumes of a kind that can only meet other kinds (shots that ignore shots) are not placed
/// in the step's grid: each looks up the cells it covers instead. Queries (ray, sphere, any
/// shape) run on a grid of every volume, built at the first query after a step.
///
///   CollisionSpace space;
///   ProxyId shot = space.add({Shape::sphere(pos, 0.1f), kShotLayer, /*trigger*/ true});
///   space.setShape(shot, Shape::sphere(newPos, 0.1f));   // each step, for moved volumes
///   space.step();
///   for (auto [a, b] : space.entered()) ...              // a is the older of the two
///
/// Nothing allocates once the arrays have grown to the largest scene seen.
#pragma once

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Shapes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::physics {

/// A proxy's slot and generation: an id of a removed proxy never reads as alive again.
using ProxyId = uint32_t;
inline constexpr ProxyId kNoProxy = 0xffffffffu;

class CollisionSpace {
 public:
  struct ProxyDesc {
    Shape shape;
    int layer = 0;
    /// Only reports contacts; never pushes or is pushed.
    bool trigger = false;
    /// Belongs to a dynamic body: pushed out of other solids.
    bool dynamic = false;
    /// Volumes of one owner (a body, or an object without one) never meet; 0 is no owner.
    uint32_t owner = 0;
    /// The caller's own reference back to whatever placed the volume.
    uint64_t user = 0;
  };

  /// Two volumes in contact; `a` was added before `b`.
  struct Pair {
    ProxyId a, b;
  };

  /// A dynamic solid `a` overlapping solid `b`: moving `a` by normal * depth separates them.
  /// When both are dynamic each should take half.
  struct Push {
    ProxyId a, b;
    vec3 normal;
    float depth;
    bool bothDynamic;
  };

  struct Hit {
    ProxyId proxy = kNoProxy;
    float distance = 0;
    vec3 point{0};
    vec3 normal{0};
  };

  CollisionSpace();

  ProxyId add(const ProxyDesc& desc);
  /// Its contacts end silently: no exit is reported for a removed volume.
  void remove(ProxyId id);
  bool alive(ProxyId id) const;
  size_t size() const { return alive_; }

  void setShape(ProxyId id, const Shape& shape);
  /// A new shape for each of `count` live volumes, as one batch: the caller's own records of
  /// ids it added and has not removed, so the ids are not checked one by one.
  void setShapes(const ProxyId* ids, const Shape* shapes, size_t count);
  /// A trigger sphere that has come from `from` since the last step, called after this
  /// step's setShape(s): the step finds what it crossed on the way (a fast shot does not pass
  /// through a thin wall between two steps). Its contacts end as they would without: a volume
  /// it only crossed enters in this step and exits in the next; one it was touching and has
  /// left exits now. The sweep holds for one step; other shapes are not swept.
  void setSweep(ProxyId id, vec3 from);
  void setLayer(ProxyId id, int layer);
  void setTrigger(ProxyId id, bool trigger);
  void setDynamic(ProxyId id, bool dynamic);
  void setOwner(ProxyId id, uint32_t owner);

  const Shape& shape(ProxyId id) const { return shapes_[dense(id)]; }
  Aabb bounds(ProxyId id) const { return {min_[dense(id)], max_[dense(id)]}; }
  int layer(ProxyId id) const { return layer_[dense(id)]; }
  bool trigger(ProxyId id) const { return flags_[dense(id)] & kTrigger; }
  uint64_t user(ProxyId id) const { return user_[dense(id)]; }
  /// Order of addition: older volumes have smaller serials.
  uint32_t serial(ProxyId id) const { return serial_[dense(id)]; }

  void setLayerMatrix(const LayerMatrix& m);
  const LayerMatrix& layerMatrix() const { return matrix_; }

  /// Finds this step's contacts and push-outs, in a deterministic order (by the volumes'
  /// order of addition).
  void step();
  const std::vector<Pair>& entered() const { return entered_; }
  const std::vector<Pair>& exited() const { return exited_; }
  const std::vector<Push>& pushes() const { return pushes_; }
  /// Every trigger contact of the last step, sorted.
  size_t contactCount() const { return previous_.size(); }

  /// The closest volume along the unit direction `dir` within `maxDistance` (may be
  /// infinite) on a layer of `layerMask`. A cast never hits a volume it starts inside.
  std::optional<Hit> raycast(vec3 origin, vec3 dir, float maxDistance,
                             uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  /// Every volume on a layer of `layerMask` that overlaps `shape`, in order of addition.
  void overlap(const Shape& shape, uint32_t layerMask, std::vector<ProxyId>& out);
  void overlapSphere(vec3 center, float radius, uint32_t layerMask, std::vector<ProxyId>& out) {
    overlap(Shape::sphere(center, radius), layerMask, out);
  }

  /// Grid cell edge = this × the typical (median) size of the volumes placed in the grid.
  /// Larger cells put each volume in fewer cells at the price of more candidate pairs.
  float cellScale = 3.f;

 private:
  enum : uint8_t { kTrigger = 1, kDynamic = 2, kDead = 4 };
  // one cell of one volume, small so that the scatter into buckets stays cheap
  struct Entry {
    uint64_t key;  // the cell, so that cells sharing a hash bucket stay apart
    uint32_t index;
    uint8_t lowest;  // bit k: this is the volume's lowest cell along axis k
    uint8_t flags, layer, pad;
  };
  struct Range {
    int32_t lo[3], hi[3];
  };
  struct Contact {
    uint64_t key;  // older serial in the high half
    ProxyId a, b;
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  struct PushRec {
    uint64_t key;
    Push push;
  };

  uint32_t dense(ProxyId id) const;
  ProxyId idOf(uint32_t denseIndex) const;
  void compact();
  // one grid build, phase by phase
  struct GridBuild;
  void buildGrid(bool findPairs);
  void resetGrid(bool findPairs);
  bool sortVolumes(GridBuild& g);
  void chooseCell(GridBuild& g);
  void placeVolumes(GridBuild& g);
  void chooseLayout(GridBuild& g);
  void scatterEntries(GridBuild& g);
  void pairPlaced(const GridBuild& g);
  void lookUpProbes(const GridBuild& g);
  void pairHuge();
  void ensureGrid();
  uint64_t cellKey(vec3 p) const;
  void cellCoords(vec3 p, int32_t c[3]) const;
  bool slotOf(int32_t x, int32_t y, int32_t z, uint32_t& slot) const;
  uint64_t probeClasses(const uint32_t* classCount, uint64_t* edges) const;
  void consider(uint32_t i, uint32_t j);
  bool sweptMeet(uint32_t i, uint32_t j) const;
  void endSweeps();
  bool accepts(uint32_t i, uint32_t layerMask, bool hitTriggers) const;

  LayerMatrix matrix_;

  // per proxy, by dense index
  std::vector<Shape> shapes_;
  std::vector<vec3> min_, max_;
  std::vector<uint8_t> layer_, flags_;
  std::vector<uint32_t> meets_;  // layers this proxy's layer meets
  std::vector<uint32_t> owner_, serial_, slotOf_, stamp_;
  std::vector<uint64_t> user_;
  std::vector<vec3> from_;      // where a swept sphere came from
  std::vector<ProxyId> swept_;  // this step's swept volumes

  // slots: what ProxyIds name
  std::vector<uint32_t> denseOf_;
  std::vector<uint32_t> generation_;
  std::vector<uint32_t> freeSlots_;
  size_t alive_ = 0;
  size_t dead_ = 0;
  uint32_t nextSerial_ = 1;

  // the grid
  bool gridDirty_ = true;
  uint32_t gridCount_ = 0;  // proxies [0, gridCount_) were placed; later ones are tested one by one
  bool gridCells_ = false;  // some volume was placed in cells
  bool gridAll_ = true;     // every volume is in the grid, not only the step's hosted ones
  bool dense_ = false;      // cell slot = x + y * w + z * w * h over the grid's cell box
  int32_t cellLo_[3] = {0, 0, 0}, cellHi_[3] = {-1, -1, -1};
  uint32_t dimX_ = 0, dimXY_ = 0;
  float invCell_ = 1;
  vec3 gridMin_{0}, gridMax_{0};
  uint32_t bucketShift_ = 58;
  size_t lastEntries_ = 0;
  std::vector<uint32_t> bucketStart_;
  std::vector<Entry> entries_;
  std::vector<Range> ranges_;
  std::vector<uint32_t> huge_;  // too big to place in cells; tested one by one
  std::vector<uint32_t> hosted_, probes_;
  std::vector<float> sizes_;
  std::array<uint32_t, 64> classCount_{};  // volumes of each layer and activity, last step
  uint32_t stampNow_ = 0;

  // results
  std::vector<Contact> current_, previous_;
  std::vector<PushRec> pushRecs_;
  std::vector<Pair> entered_, exited_;
  std::vector<Push> pushes_;
  std::vector<uint32_t> found_;
};

}  // namespace engine::physics
