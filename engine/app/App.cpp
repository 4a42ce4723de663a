// The main loop and the run's outputs.
#include "engine/app/App.h"

#include "engine/ads/HouseAds.h"
#include "engine/anim/AnimationClip.h"
#include "engine/app/Alloc.h"
#include "engine/app/Application.h"
#include "engine/app/LiveReload.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/AutopilotInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/math/Random.h"
#include "engine/reflect/Type.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Links.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <malloc.h>

namespace engine::app {

namespace {
// frames of loading and warming pools, left out of the allocation figures
constexpr size_t kWarmFrames = 30;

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

// Where a frame's time goes, for --stats: marks just before and just after the collision world
// and the render system in the phases they run, so the rest of the frame is the game's logic.
struct FrameSplit {
  using Clock = std::chrono::steady_clock;
  Clock::time_point since;
  double collision = 0, visibility = 0, drawing = 0;  // this frame, ms
  void open() { since = Clock::now(); }
  void close(double& into) {
    into += std::chrono::duration<double, std::milli>(Clock::now() - since).count();
  }
};

template <int Order, bool AroundRender, bool Opens>
class SplitMark : public System {
 public:
  static constexpr int kOrder = Order;
  FrameSplit* split = nullptr;
  void onPhase(Phase phase) override {
    if (!split) return;
    double* into = nullptr;
    if (!AroundRender) {
      if (phase == Phase::PhysicsStep) into = &split->collision;
    } else if (phase == Phase::Visibility) {
      into = &split->visibility;
    } else if (phase == Phase::Render || phase == Phase::EndOfFrame) {
      into = &split->drawing;  // the end of the frame is where the image is shown
    }
    if (!into) return;
    if (Opens)
      split->open();
    else
      split->close(*into);
  }
};
using CollisionOpens = SplitMark<order::kPhysics - 1, false, true>;
using CollisionCloses = SplitMark<order::kPhysics + 1, false, false>;
using DrawingOpens = SplitMark<order::kRender - 1, true, true>;
using DrawingCloses = SplitMark<order::kRender + 1, true, false>;

}  // namespace

// The heap in use now, in kB (what the allocator holds for live blocks).
double heapInUseKb() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();  // small blocks, and the large ones mapped apart
  return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
#else
  return 0;
#endif
}

struct Runner::Impl {
  FrameSplit split;
  std::vector<double> heapKb;  // every kHeapEvery frames, for a flat-heap check of long runs
  static constexpr int64_t kHeapEvery = 600;
  std::vector<double> logicMs, collisionMs, visibilityMs, drawingMs, presentMs;
  // the wall clock from the end of the warm-up frames on: the frame rate a player sees
  std::chrono::steady_clock::time_point warmAt, lastAt;
  int64_t warmFrame = -1;
  std::unique_ptr<GraphicsDevice> device;  // a window, or offscreen for a screenshot
  std::chrono::steady_clock::time_point lastFrame;
  bool windowed = false;
  std::vector<int> sinks;
  std::unique_ptr<std::ofstream> logFile;
  std::ostream* logOut = nullptr;
  std::unique_ptr<ui::ModalLayer> tools;  // the inspector (F1); after the world whose UI holds it
  ScriptedInput* script = nullptr;        // the replayed script, if any (owned by the input)
  Options original;                       // what the run was started with, before a playback
  bool playback = false;                  // this world plays a recording back
  std::unique_ptr<LiveReload> live;       // edited content files, in a window or with --watch
  std::chrono::steady_clock::time_point lastWatch;
  ~Impl() {
    for (int id : sinks) log::removeSink(id);
  }
};

Runner::Runner(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Runner::~Runner() {
  dropWorld();
  impl_.reset();
}

void Runner::dropWorld() {
  // the world goes before the device it draws with and the sinks that report on it
  if (world_) world_->system<RenderSystem>().setDevice(nullptr);
  world_.reset();
  impl_->tools.reset();
  impl_->script = nullptr;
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

double Runner::gameHeapKb() const {
  const Impl& m = *impl_;
  size_t own = frameMs_.capacity() * sizeof(double) + frameAllocs_.capacity() * sizeof(int64_t);
  for (const auto* v :
       {&m.logicMs, &m.collisionMs, &m.visibilityMs, &m.drawingMs, &m.presentMs, &m.heapKb})
    own += v->capacity() * sizeof(double);
  return std::max(0.0, heapInUseKb() - static_cast<double>(own) / 1024.0);
}

bool Runner::start() {
  impl_->original = options_;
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
    impl_->sinks.push_back(log::addSink([out](const LogRecord& r) {
      // the log escapes what is not UTF-8; replacing is the writer's last resort, never a fault
      *out << recordJson(r).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    }));
  }
  return startWorld();
}

bool Runner::startWorld() {
  content::setRoot(options_.content);
  setCurrent(options_);
  renderScale::fix(options_.renderScale);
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
  // a run the game flies by itself, or a recording being watched, is not the player's: it
  // plays over the store's scratch layer and leaves every kept value as it was; the run that
  // follows a watched recording writes to the file again
  SaveStore::shared().dropScratch();
  if (options_.autopilot || impl_->playback) SaveStore::shared().beginScratch();
  // the audio system runs from the first frame, headless too, with the kept volumes read from
  // the store just opened: a delayed sound in a scene where nothing else has sounded still
  // starts on time
  AudioSystem::of(*world_);
  if (options_.stats) {
    world_->system<CollisionOpens>().split = &impl_->split;
    world_->system<CollisionCloses>().split = &impl_->split;
    world_->system<DrawingOpens>().split = &impl_->split;
    world_->system<DrawingCloses>().split = &impl_->split;
  }
  Input& input = world_->system<Input>();
  input.setScreenSize(options_.width, options_.height);
  world_->system<ui::UISystem>().setScreenSize(vec2(options_.width, options_.height));
  impl_->tools = platform::makeTools(*world_);
  if (impl_->tools)
    world_->system<ui::UISystem>().pushLayer(*impl_->tools, {ui::layer_order::kTools});
  if (!options_.input.empty()) {
    try {
      // with --autopilot too the script plays its part and the pilot flies over it
      auto script = std::make_unique<ScriptedInput>(InputScript::load(options_.input));
      impl_->script = script.get();
      input.setBackend(std::move(script));
      // a recording that began after its run's start says where the random sequence stood
      std::ifstream head(options_.input, std::ios::binary);
      std::string top(4096, '\0');
      head.read(top.data(), static_cast<std::streamsize>(top.size()));
      top.resize(static_cast<size_t>(std::max<std::streamsize>(0, head.gcount())));
      if (auto h = readReplayHeader(top); h && h->random) Random::global().restore(*h->random);
    } catch (const InputScriptError& e) {
      error_ = e.what();
      return false;
    }
  }
  // the game's own pilot where it supplied one: it plays over the player's input (the window's
  // events, or the script), which still arrives
  if (options_.autopilot) input.setPilot(makePilot());
  if (!options_.headless) {
    std::string err;
    // a playback or a return from one keeps the window it started in
    if (!impl_->device) impl_->device = platform::openWindow(options_, &err);
    if (!impl_->device) {
      error_ = "cannot open a window (" + err + "); --headless runs without one";
      return false;
    }
    impl_->windowed = true;
    ui::allowBrowser(true);
    world_->system<RenderSystem>().setDevice(impl_->device.get());
    // a replayed script in a window still lets the window be resized and closed (and, in a
    // playback, escape leave it)
    if (!options_.input.empty())
      input.setBackend(
          platform::scriptInput(*impl_->device, input.releaseBackend(), *world_, impl_->playback));
    else
      input.setBackend(platform::liveInput(*impl_->device));
    if (!platform::openAudio(*world_)) log::warning("no audio device: the game plays silent");
    impl_->lastFrame = std::chrono::steady_clock::now();
  }
  if ((impl_->windowed || options_.watch) && !impl_->live)
    impl_->live = std::make_unique<LiveReload>(options_.content);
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
    // every run is recorded in memory (a "Save replay" button writes it) and, with
    // --record, to a file as it goes
    ReplayHeader header;
    header.scene = scene;
    header.seed = options_.seed;
    header.step = options_.dt;
    header.physicsStep = options_.physicsDt;
    header.width = input.screenWidth();
    header.height = input.screenHeight();
    auto recorder = std::make_unique<InputRecorder>(std::move(header));
    if (!options_.record.empty()) {
      std::string why;
      if (!recorder->writeTo(options_.record, &why)) {
        error_ = why;
        return false;
      }
    }
    input.setRecorder(std::move(recorder));
    // each scene built is a new attempt: the recording in memory starts again with it
    Input* in = &input;
    scenes.setBeforeBuild([in](const std::string& name) { in->beginAttempt(name); });
    world_->system<Application>().setPlayingBack(impl_->playback);
    world_->system<Application>().setUiKit(options_.uiKit);
    scenes.loadNow(scene);
  } catch (const ContentError& e) {
    error_ = e.what();
    return false;
  }
  return true;
}

bool Runner::beginPlayback(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  auto header = readReplayHeader(text.str());
  if (!in || !header) {
    log::error("cannot play {}: {}", path, in ? "it is not an input recording" : "no such file");
    return false;
  }
  // a replay may come from another machine: it names a scene of this game, never a file
  std::string scene = header->scene;
  if (scene.find('/') != std::string::npos || scene.ends_with(".json"))
    scene = std::filesystem::path(scene).stem().string();
  std::error_code ec;
  if (!isContentName(scene) || !std::filesystem::is_regular_file(content::scenePath(scene), ec)) {
    log::error("cannot play {}: it starts in \"{}\", which is no scene of this game", path,
               header->scene);
    return false;
  }
  Options o = impl_->original;
  o.input = path;
  o.scene = scene;
  o.seed = header->seed;
  o.dt = header->step;
  o.physicsDt = header->physicsStep;
  if (o.headless) {
    o.width = header->width;
    o.height = header->height;
  }
  o.record.clear();  // the recording of the run being watched stays as it was
  o.autopilot = false;
  o.frames.reset();
  o.seconds.reset();
  if (restart(o, true)) return true;
  // the game goes on as it was first started rather than in a half-made world
  Options back = impl_->original;
  back.record.clear();
  restart(back, false);
  return false;
}

bool Runner::restart(const Options& o, bool playback) {
  if (playback)
    log::info("playing back {}", o.input);
  else
    log::info("the playback is over: the game starts afresh");
  // the UI-kit mode, once on, holds for the rest of the run: through a replay and back
  const bool kit = world_ && world_->system<Application>().uiKit();
  dropWorld();
  options_ = o;
  options_.uiKit = options_.uiKit || kit;
  impl_->original.uiKit = impl_->original.uiKit || kit;
  impl_->playback = playback;
  if (startWorld()) return true;
  log::error("cannot start the run: {}", error_);
  return false;
}

bool Runner::frame() {
  if (impl_->playback && (quit_ || world_->system<Input>().quitRequested() ||
                          (impl_->script && impl_->script->script().finished()))) {
    // the recording is over: the game starts afresh as it was first started
    quit_ = false;
    Options o = impl_->original;
    o.record.clear();  // its file holds the first run; a second would overwrite it
    if (!restart(o, false)) return false;
  }
  if (std::string replay = world_->system<Application>().replayRequested(); !replay.empty()) {
    world_->system<Application>().playReplay("");
    if (!beginPlayback(replay) && !world_) return false;
  }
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
  auto now = std::chrono::steady_clock::now();
  if (impl_->live &&
      (!impl_->windowed || now - impl_->lastWatch > std::chrono::milliseconds(500))) {
    // between frames, where a scene may be built anew; a window looks twice a second at what
    // the watcher's thread gathered, a fixed-step run takes in every write made so far
    impl_->lastWatch = now;
    impl_->live->poll(*world_, !impl_->windowed);
    if (impl_->tools) platform::showProblems(*impl_->tools, impl_->live->errors());
  }
  // warm frames' allocations are counted by call site too, to be traced and removed
  if (options_.stats && frames_ == static_cast<int64_t>(kWarmFrames)) {
    frameMs_.reserve(frameMs_.size() + 36000);  // ten minutes of frames, not counted as ours
    frameAllocs_.reserve(frameAllocs_.size() + 36000);
    recordAllocationSites(true);
  }
  if (impl_->script) {
    // a replay runs at the steps it was recorded at, in a window too
    dt = impl_->script->script().stepAt(world_->clock().frameCount(), options_.dt);
  } else if (impl_->windowed) {
    // real time, at most 0.1 s a frame so a stall does not throw the game forward
    dt = std::clamp(std::chrono::duration<float>(now - impl_->lastFrame).count(), 0.f, 0.1f);
  }
  if (impl_->windowed) impl_->lastFrame = now;
  if (InputRecorder* rec = world_->system<Input>().recorder())
    rec->step(world_->clock().frameCount(), dt);
  impl_->split = FrameSplit{};
  auto t0 = std::chrono::steady_clock::now();
  int64_t a0 = allocationCount();
  world_->step(dt);
  int64_t a1 = allocationCount();
  auto t1 = std::chrono::steady_clock::now();
  if (impl_->windowed) {
    // (the render system's end of frame has shown the image, once a frame)
    // without a vertical sync a window would spin; keep to the game's target frame rate
    auto spent = std::chrono::steady_clock::now() - impl_->lastFrame;
    double seconds =
        impl_->script ? static_cast<double>(dt) : world_->system<Application>().frameBudget();
    auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    platform::waitForFrame(budget - spent);
  }
  if (options_.stats) {
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    frameMs_.push_back(ms);
    frameAllocs_.push_back(a1 - a0);
    const FrameSplit& sp = impl_->split;
    impl_->collisionMs.push_back(sp.collision);
    impl_->visibilityMs.push_back(sp.visibility);
    const double present =
        impl_->device ? std::min(impl_->device->lastPresentMs(), sp.drawing) : 0.0;
    impl_->drawingMs.push_back(sp.drawing - present);
    impl_->presentMs.push_back(present);
    impl_->logicMs.push_back(std::max(0.0, ms - sp.collision - sp.visibility - sp.drawing));
    if (frames_ % Impl::kHeapEvery == 0) impl_->heapKb.push_back(gameHeapKb());
    impl_->lastAt = std::chrono::steady_clock::now();
    if (frames_ == static_cast<int64_t>(kWarmFrames)) {
      impl_->warmAt = impl_->lastAt;
      impl_->warmFrame = frames_;
    }
  }
  ++frames_;
  return true;
}

int Runner::finish() {
  recordAllocationSites(false);  // what the run's end allocates is no frame's
  if (InputRecorder* rec = world_->system<Input>().recorder())
    rec->finish(world_->clock().frameCount() - 1);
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
    size_t warm = std::min<size_t>(frameAllocs_.size(), kWarmFrames);
    int64_t total = 0;
    for (size_t i = warm; i < frameAllocs_.size(); ++i) total += frameAllocs_[i];
    size_t n = frameAllocs_.size() - warm;
    std::printf("frames: %lld\n", static_cast<long long>(frames_));
    if (impl_->warmFrame >= 0 && frames_ - 1 > impl_->warmFrame) {
      double wall = std::chrono::duration<double>(impl_->lastAt - impl_->warmAt).count();
      std::printf("wall clock: %.1f frames/s over %.2f s after %zu warm-up frames\n",
                  static_cast<double>(frames_ - 1 - impl_->warmFrame) / std::max(wall, 1e-9), wall,
                  kWarmFrames);
    }
    std::printf("frame ms: p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", percentile(frameMs_, 0.5),
                percentile(frameMs_, 0.9), percentile(frameMs_, 0.99), percentile(frameMs_, 1.0));
    auto mean = [](const std::vector<double>& v) {
      double sum = 0;
      for (double x : v) sum += x;
      return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    const Impl& m = *impl_;
    std::printf(
        "split ms mean: logic %.3f  collision %.3f  visibility %.3f  drawing %.3f  present %.3f\n",
        mean(m.logicMs), mean(m.collisionMs), mean(m.visibilityMs), mean(m.drawingMs),
        mean(m.presentMs));
    std::printf(
        "split ms p90: logic %.3f  collision %.3f  visibility %.3f  drawing %.3f  present %.3f\n",
        percentile(m.logicMs, 0.9), percentile(m.collisionMs, 0.9), percentile(m.visibilityMs, 0.9),
        percentile(m.drawingMs, 0.9), percentile(m.presentMs, 0.9));
    std::printf("allocations per frame after %zu warm-up frames: %.2f\n", warm,
                n ? static_cast<double>(total) / static_cast<double>(n) : 0.0);
    std::printf("objects: %zu\n", world_->objectCount());
    if (impl_->device)
      if (auto* rs = world_->findSystem<RenderSystem>())
        std::printf("render scale: %.4g\n", rs->renderScale());
    if (n > 0) {
      std::vector<AllocationSite> sites = allocationSites();
      if (sites.size() > 12) sites.resize(12);
      for (const AllocationSite& site : sites)
        std::printf("allocation site: %.3f a frame  %s\n",
                    static_cast<double>(site.count) / static_cast<double>(n),
                    describeSite(site.where).c_str());
    }
    // after warm-up: a tenth into the run (at least the first sample after the start)
    if (!m.heapKb.empty()) {
      const size_t warmAt =
          std::min(m.heapKb.size() - 1, std::max<size_t>(1, m.heapKb.size() / 10));
      std::printf("heap kB: %.0f after %lld warm-up frames, %.0f at the end, %.0f at most\n",
                  m.heapKb[warmAt], static_cast<long long>(warmAt * Impl::kHeapEvery), gameHeapKb(),
                  *std::max_element(m.heapKb.begin(), m.heapKb.end()));
    }
  }
  return 0;
}

bool Runner::playingBack() const { return impl_->playback; }
std::string Runner::contentErrors() const { return impl_->live ? impl_->live->errors() : ""; }

int Runner::run() {
  if (!start()) {
    std::fprintf(stderr, "error: %s\n", printable(error_).c_str());
    return 2;
  }
  while (frame()) {
  }
  log::info("run finished after {} frames", frames_);
  return finish();
}

int validateContent(std::FILE* out) { return checkContent(out, true); }

int checkContent(std::FILE* out, bool all) {
  registerContentChecks();  // the engine's kinds, beside what the game registered
  return content::runChecks(
      [out](const std::string& message) { std::fprintf(out, "%s\n", printable(message).c_str()); },
      all);
}

int main(int argc, char** argv, RegisterTypes registerGame) {
  try {
    // the game registers first: its listings are flags of the command line
    registerEngineTypes();
    if (registerGame) registerGame();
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
    if (options->listComponents) {
      std::vector<std::string> names;
      for (const TypeInfo* t : types::all())
        if (t->isComponent && !t->isAbstract) names.push_back(t->name);
      std::sort(names.begin(), names.end());
      for (auto& n : names) std::printf("%s\n", n.c_str());
      return 0;
    }
    if (const Listing* listing = findListing(options->listing)) {
      content::setRoot(options->content);
      return listing->print(stdout, stderr);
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
    // every content file is read and checked before the first frame: a bad one is named now,
    // not when a player first reaches it
    content::setRoot(options->content);
    if (int errors = checkContent(stderr, false)) {
      std::fprintf(stderr, "%d content error%s\n", errors, errors == 1 ? "" : "s");
      return 2;
    }
    return platform::run(std::make_unique<Runner>(*options));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "internal fault: %s\n", e.what());
    return 1;
  }
}

}  // namespace engine::app
