/// Singleton<T>: the one component of type T, adopted from the loaded scenes or made on first
/// use as a persistent object "(Singleton) T". Its statics belong to one run of the game: a new
/// world (a new run, a test's world) starts them afresh, as a new process would.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <mutex>
#include <string>
#include <vector>

namespace shmup {

namespace detail {
/// The running world's serial (never reused in a process), telling one run from the next.
inline uint32_t runSerial() {
  return engine::detail::g_tables ? engine::detail::g_tables->world : 0;
}
}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static inline engine::Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;

  static T* Instance() {
    startRun();
    if (applicationIsQuitting) {
      engine::log::warning(
          "[Singleton] Instance '{}' already destroyed on application quit. Won't create again - "
          "returning null.",
          T::kTypeName);
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(_lock);
    if (!_instance) {
      engine::World& w = engine::World::current();
      _instance = w.findComponent<T>();
      if (count(w) >= 2) {
        engine::log::error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopenning the scene might fix it.");
        return _instance.get();
      }
      if (!_instance) {
        engine::SceneObject& o = w.create("");
        _instance = &o.addComponent<T>();
        o.setName(std::string("(Singleton) ") + T::kTypeName);
        w.makePersistent(o);
      }
    }
    return _instance.get();
  }

 protected:
  void onDestroy() override {
    startRun();
    applicationIsQuitting = true;
  }

 private:
  static inline uint32_t run_ = 0;
  static void startRun() {
    uint32_t now = detail::runSerial();
    if (run_ == now) return;
    run_ = now;
    _instance.reset();
    applicationIsQuitting = false;
  }
  static int count(engine::World& w) {
    int n = 0;
    w.forEachObject([&](engine::SceneObject& o) {
      std::vector<T*> found;
      o.getComponents(found);
      for (T* t : found)
        if (t->isRunning()) ++n;
    });
    return n;
  }
};

}  // namespace shmup
