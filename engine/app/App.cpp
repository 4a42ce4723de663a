// The main loop and the run's outputs.
#include "engine/app/App.h"

#include "engine/ads/HouseAds.h"
#include "engine/anim/AnimationClip.h"
#include "engine/app/Alloc.h"
#include "engine/app/Application.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/AutopilotInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/math/Random.h"
#include "engine/reflect/Type.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Links.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace engine::app {

namespace {

Json recordJson(const LogRecord& r) {
  return Json{{"frame", r.frame}, {"time", r.time}, {"level", levelName(r.level)}, {"msg", r.msg}};
}

// The argument of a script's `call`: JSON where it parses as JSON (true, 3, [1, 2], "a b"),
// else the word itself as a string.
std::optional<Json> callArgument(const std::string& text) {
  if (text.empty()) return std::nullopt;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return Json(text);
  return j;
}

void runCommand(World& world, const InputEvent& e, bool& quit) {
  std::string where = "input script line " + std::to_string(e.line);
  switch (e.kind) {
    case InputEventKind::Quit:
      quit = true;
      break;
    case InputEventKind::Call: {
      SceneObject* o = findByPath(world, e.path);
      if (!o) {
        log::error("{}: call: no object at path \"{}\"", where, e.path);
        break;
      }
      std::optional<Json> arg = callArgument(e.argument);
      try {
        ui::invokeOperation(*o, e.method, arg ? &*arg : nullptr);
      } catch (const std::exception& ex) {
        // a bad call or a fault inside the operation: one line, and the run goes on
        log::error("{}: call {}", where, ex.what());
      }
      break;
    }
    case InputEventKind::Click: {
      SceneObject* o = findByPath(world, e.path);
      if (!o)
        log::error("{}: click: no object at path \"{}\"", where, e.path);
      else if (!world.system<ui::UISystem>().click(*o))
        log::error("{}: click: \"{}\" is not active", where, e.path);
      break;
    }
    default:
      break;
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

struct Runner::Impl {
  std::unique_ptr<GraphicsDevice> device;  // a window, or offscreen for a screenshot
  std::chrono::steady_clock::time_point lastFrame;
  bool windowed = false;
  std::vector<int> sinks;
  std::unique_ptr<std::ofstream> logFile;
  std::ostream* logOut = nullptr;
  std::unique_ptr<ui::ModalLayer>
      tools;  // the inspector (F1); goes after the world whose UI holds it
  ~Impl() {
    for (int id : sinks) log::removeSink(id);
  }
};

Runner::Runner(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Runner::~Runner() {
  // the world goes before the device it draws with and the sinks that report on it
  if (world_) world_->system<RenderSystem>().setDevice(nullptr);
  world_.reset();
  impl_.reset();
}

void Runner::attachOffscreen() {
  if (impl_->device) return;
  std::string err;
  impl_->device = GraphicsDevice::createOffscreen(options_.width, options_.height, &err);
  if (!impl_->device) {
    log::error("no offscreen renderer for the screenshot: {}", err);
    return;
  }
  world_->system<RenderSystem>().setDevice(impl_->device.get());
}

bool Runner::start() {
  content::setRoot(options_.content);
  setCurrent(options_);
  impl_->sinks.push_back(log::addSink([](const LogRecord& r) {
    if (r.level == LogLevel::Info) return;  // the human sink keeps the terminal for problems
    std::fprintf(stderr, "%s: %s\n", levelName(r.level).data(), r.msg.c_str());
  }));
  if (!options_.log.empty()) {
    if (options_.log == "-") {
      impl_->logOut = &std::cout;
    } else {
      impl_->logFile = std::make_unique<std::ofstream>(options_.log);
      if (!*impl_->logFile) {
        error_ = "cannot write the log file " + options_.log;
        return false;
      }
      impl_->logOut = impl_->logFile.get();
    }
    std::ostream* out = impl_->logOut;
    impl_->sinks.push_back(
        log::addSink([out](const LogRecord& r) { *out << recordJson(r).dump() << '\n'; }));
  }
  world_ = std::make_unique<World>();
  world_->clock().setFixedDeltaTime(options_.physicsDt);
  Random::global().reseed(options_.seed);
  // each run starts with no banner or interstitial left over from an earlier one, and the
  // world steps the ad service so an interstitial times out even while the game is paused
  AdService::setShared(std::make_unique<HouseAds>());
  world_->system<AdsSystem>();
  // a headless run starts from an empty store unless told otherwise, so the same inputs give
  // the same run whatever an earlier one saved
  if (!options_.savePath.empty())
    SaveStore::openShared(options_.savePath);
  else if (options_.headless)
    SaveStore::openShared(":memory:");
  Input& input = world_->system<Input>();
  input.setScreenSize(options_.width, options_.height);
  world_->system<ui::UISystem>().setScreenSize(vec2(options_.width, options_.height));
  impl_->tools = platform::makeTools(*world_);
  if (impl_->tools)
    world_->system<ui::UISystem>().pushLayer(*impl_->tools, {ui::layer_order::kTools});
  if (!options_.input.empty()) {
    try {
      // with --autopilot too, the script presses what the pilot cannot (Start) and the
      // pilot flies: a soak run can play a stage from its start menu
      auto script = std::make_unique<ScriptedInput>(InputScript::load(options_.input));
      if (options_.autopilot)
        input.setBackend(std::make_unique<AutopilotInput>(std::move(script)));
      else
        input.setBackend(std::move(script));
    } catch (const InputScriptError& e) {
      error_ = e.what();
      return false;
    }
  } else if (options_.autopilot) {
    input.setBackend(std::make_unique<AutopilotInput>());
  }
  if (!options_.headless) {
    std::string err;
    impl_->device = platform::openWindow(options_, &err);
    if (!impl_->device) {
      error_ = "cannot open a window (" + err + "); --headless runs without one";
      return false;
    }
    impl_->windowed = true;
    ui::allowBrowser(true);
    world_->system<RenderSystem>().setDevice(impl_->device.get());
    if (options_.input.empty()) {
      auto live = platform::liveInput(*impl_->device);
      if (options_.autopilot)
        input.setBackend(std::make_unique<AutopilotInput>(std::move(live)));
      else
        input.setBackend(std::move(live));
    }
    if (!platform::openAudio(*world_)) log::warning("no audio device: the game plays silent");
    impl_->lastFrame = std::chrono::steady_clock::now();
  }
  World* world = world_.get();
  input.setCommandHandler([this, world](const InputEvent& e) { runCommand(*world, e, quit_); });
  auto& scenes = world_->system<Scenes>();
  try {
    std::string scene = options_.scene;
    if (scene.empty()) {
      if (scenes.buildList().empty()) {
        error_ = "no scene given and " + content::root() + "/build.json lists none";
        return false;
      }
      scene = scenes.buildList().front();
    }
    scenes.loadNow(scene);
  } catch (const ContentError& e) {
    error_ = e.what();
    return false;
  }
  return true;
}

bool Runner::frame() {
  if (quit_ || world_->system<Input>().quitRequested() ||
      world_->system<Application>().quitRequested())
    return false;
  if (options_.frames && frames_ >= *options_.frames) return false;
  if (options_.seconds && world_->clock().unscaledTime() >= *options_.seconds - 1e-9) return false;
  // a headless screenshot draws only the last frame: llvmpipe is slow and nothing else is seen
  if (!impl_->windowed && !options_.screenshot.empty() && options_.frames &&
      frames_ + 1 == *options_.frames)
    attachOffscreen();
  float dt = options_.dt;
  if (impl_->windowed) {
    // real time, at most 0.1 s a frame so a stall does not throw the game forward
    auto now = std::chrono::steady_clock::now();
    dt = std::clamp(std::chrono::duration<float>(now - impl_->lastFrame).count(), 0.f, 0.1f);
    impl_->lastFrame = now;
  }
  auto t0 = std::chrono::steady_clock::now();
  int64_t a0 = allocationCount();
  world_->step(dt);
  int64_t a1 = allocationCount();
  auto t1 = std::chrono::steady_clock::now();
  if (impl_->windowed) {
    // (the render system's end of frame has shown the image, once a frame)
    // without a vertical sync a window would spin; keep to the game's target frame rate
    auto spent = std::chrono::steady_clock::now() - impl_->lastFrame;
    auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(world_->system<Application>().frameBudget()));
    platform::waitForFrame(budget - spent);
  }
  if (options_.stats) {
    frameMs_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frameAllocs_.push_back(a1 - a0);
  }
  ++frames_;
  return true;
}

int Runner::finish() {
  if (!options_.screenshot.empty()) {
    if (!impl_->device) {
      attachOffscreen();  // the run did not end on a known frame: draw its final state now
      if (impl_->device) impl_->device->renderFrame(*world_);
    }
    std::string err;
    if (!impl_->device || !impl_->device->writePng(options_.screenshot, &err)) {
      std::fprintf(stderr, "error: no screenshot written to %s: %s\n", options_.screenshot.c_str(),
                   impl_->device ? err.c_str() : "no renderer");
      return 1;
    }
  }
  if (!options_.dump.empty()) {
    std::ofstream out(options_.dump);
    if (!out) {
      std::fprintf(stderr, "error: cannot write the dump file %s\n", options_.dump.c_str());
      return 1;
    }
    out << dumpWorld(*world_, world_->system<Scenes>().activeName()).dump(2) << '\n';
  }
  if (options_.stats) {
    // allocations of the first frames (loading, warming pools) say little about steady play
    size_t warm = std::min<size_t>(frameAllocs_.size(), 30);
    int64_t total = 0;
    for (size_t i = warm; i < frameAllocs_.size(); ++i) total += frameAllocs_[i];
    size_t n = frameAllocs_.size() - warm;
    std::printf("frames: %lld\n", static_cast<long long>(frames_));
    std::printf("frame ms: p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", percentile(frameMs_, 0.5),
                percentile(frameMs_, 0.9), percentile(frameMs_, 0.99), percentile(frameMs_, 1.0));
    std::printf("allocations per frame after %zu warm-up frames: %.2f\n", warm,
                n ? static_cast<double>(total) / static_cast<double>(n) : 0.0);
    std::printf("objects: %zu\n", world_->objectCount());
  }
  return 0;
}

int Runner::run() {
  if (!start()) {
    std::fprintf(stderr, "error: %s\n", error_.c_str());
    return 2;
  }
  while (frame()) {
  }
  log::info("run finished after {} frames", frames_);
  return finish();
}

int validateContent(std::FILE* out) {
  int errors = 0;
  namespace fs = std::filesystem;
  auto check = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const ContentError& e) {
      std::fprintf(out, "%s\n", e.what());
      ++errors;
    }
  };
  std::vector<std::string> build;
  check([&] {
    World w;
    build = w.system<Scenes>().buildList();
  });
  for (const std::string& name : build) {
    std::error_code ec;
    if (!fs::is_regular_file(content::scenePath(name), ec)) {
      std::fprintf(out, "%s/build.json: scene \"%s\" has no file %s\n", content::root().c_str(),
                   name.c_str(), content::scenePath(name).c_str());
      ++errors;
    }
  }
  auto each = [&](const std::string& dir, const std::function<void(const fs::path&)>& f) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& p : files) f(p);
  };
  each(content::root() + "/scenes", [&](const fs::path& p) {
    check([&] {
      World w;
      LoadOptions o;
      o.wake = false;
      buildObjects(w, readJsonFile(p.string()), p.string(), o);
    });
  });
  each(content::root() + "/clips", [&](const fs::path& p) {
    check([&] {
      World w;
      AnimationClip::fromJson(p.stem().string(), readJsonFile(p.string()), p.string());
    });
  });
  each(content::root() + "/templates", [&](const fs::path& p) {
    check([&] {
      World w;
      w.system<Templates>().find(p.stem().string());
    });
  });
  return errors;
}

int main(int argc, char** argv, RegisterTypes registerGame) {
  try {
    std::string error, help;
    auto options = parseOptions(argc, argv, &error, &help);
    if (!options) {
      if (!help.empty()) {
        std::printf("%s", help.c_str());
        return 0;
      }
      std::fprintf(stderr, "error: %s\nrun with --help for the options\n", error.c_str());
      return 2;
    }
    registerEngineTypes();
    if (registerGame) registerGame();
    if (options->listComponents) {
      std::vector<std::string> names;
      for (const TypeInfo* t : types::all())
        if (t->isComponent && !t->isAbstract) names.push_back(t->name);
      std::sort(names.begin(), names.end());
      for (auto& n : names) std::printf("%s\n", n.c_str());
      return 0;
    }
    if (options->validate) {
      content::setRoot(options->content);
      int errors = validateContent(stderr);
      if (errors) {
        std::fprintf(stderr, "%d content error%s\n", errors, errors == 1 ? "" : "s");
        return 2;
      }
      std::printf("content is valid\n");
      return 0;
    }
    return platform::run(std::make_unique<Runner>(*options));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "internal fault: %s\n", e.what());
    return 1;
  }
}

}  // namespace engine::app
