// The browser: the page's canvas with WebGL 2, the page's input, OpenAL sound woken by the
// first gesture, no developer tools, and frames driven by the browser's animation frames. The
// save store lives on an IndexedDB folder that the page copies out after each frame that wrote.
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/input/WebInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/ModalLayer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace engine::app::platform {

namespace {

constexpr const char* kCanvas = "#canvas";

struct Loop {
  std::unique_ptr<Runner> runner;
  uint64_t savedWrites = 0;
  bool screenOn = false;  // what the page was last told of keeping the screen on
  double workMs = 0;      // time spent in frames since the page last asked (benchmarks)
  int workFrames = 0;
};
Loop* g_loop = nullptr;
std::string g_dump;

// Tells the page (its status line, and the tests through Module.shmupState) how the run goes.
void tellPage(const char* state, const std::string& detail) {
  EM_ASM(
      {
        if (Module.onGameState) Module.onGameState(UTF8ToString($0), UTF8ToString($1));
      },
      state, detail.c_str());
}

void frame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  double t0 = emscripten_get_now();
  bool more = loop->runner->frame();
  loop->workMs += emscripten_get_now() - t0;
  ++loop->workFrames;
  // a frame's writes are one batch: IndexedDB gets the file once, after the frame
  uint64_t writes = SaveStore::shared().writeCount();
  if (writes != loop->savedWrites) {
    loop->savedWrites = writes;
    EM_ASM({
      if (Module.syncSave) Module.syncSave();
    });
  }
  // the page asks for a wake lock while a stage is played, and lets it go after
  bool screenOn = loop->runner->world().system<Application>().keepScreenOn();
  if (screenOn != loop->screenOn) {
    loop->screenOn = screenOn;
    EM_ASM(
        {
          if (Module.keepScreenOn) Module.keepScreenOn(!!$0);
        },
        screenOn);
  }
  if (!more) {
    emscripten_cancel_main_loop();
    loop->runner->finish();
    tellPage("ended", "");
  }
}

// A lost context (the browser reclaimed the GPU, a driver reset) stops the frames: nothing
// advances and nothing is drawn while it is gone, and the page says so. When the browser
// gives it back, empty, the device makes every GPU object anew and the game goes on where it
// stood.
EM_BOOL onContextLost(int, const void*, void* arg) {
  (void)arg;
  emscripten_pause_main_loop();
  log::warning("graphics: the page lost its WebGL context; the game waits for it to return");
  tellPage("context-lost", "");
  return EM_TRUE;  // the browser restores only a context whose loss was taken
}

EM_BOOL onContextRestored(int, const void*, void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  GraphicsDevice* device = loop->runner->world().system<RenderSystem>().device();
  std::string why = "the game has no graphics device";
  if (!device || !device->rebuild(&why)) {
    log::error("graphics: the restored WebGL context cannot be set up: {}", why);
    tellPage("failed", "the graphics could not be set up again: " + why);
    return EM_TRUE;
  }
  log::info("graphics: the WebGL context is back; every GPU object was made anew");
  emscripten_resume_main_loop();
  tellPage("running", "");
  return EM_TRUE;
}

}  // namespace

std::unique_ptr<GraphicsDevice> openWindow(const Options&, std::string* error) {
  // the page's WebGL refuses the scaled scene's target (framebuffer unsupported), so "Auto"
  // would end in an error the first time it steps down: the 3D scene stays at full size
  renderScale::holdFullSize(true);
  WebInput::fitCanvas(kCanvas, nullptr);
  return GraphicsDevice::createWindow("shmup", 0, 0, error);
}

std::unique_ptr<InputBackend> liveInput(GraphicsDevice& device) {
  auto live = std::make_unique<WebInput>(kCanvas);
  GraphicsDevice* d = &device;
  live->onResize = [d](int w, int h) { d->resize(w, h); };
  // browsers keep a page's audio suspended until a gesture; only code run inside one wakes it
  live->onFirstGesture = [] {
    EM_ASM({
      if (typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx)
        AL.currentCtx.audioCtx.resume();
    });
  };
  return live;
}

bool openAudio(World& world) {
  auto b = OpenAlBackend::create();
  if (!b) return false;
  AudioSystem::of(world).setBackend(std::move(b));
  return true;
}

std::unique_ptr<ui::ModalLayer> makeTools(World&) { return nullptr; }

// the page has its own events; the canvas keeps its size while a script plays
std::unique_ptr<InputBackend> scriptInput(GraphicsDevice&, std::unique_ptr<InputBackend> script,
                                          World&, bool) {
  return script;
}

void showProblems(ui::ModalLayer&, std::string) {}  // no tools in a browser

void waitForFrame(std::chrono::steady_clock::duration) {}  // the browser paces the frames

int run(std::unique_ptr<Runner> runner) {
  if (!runner->start()) {
    std::fprintf(stderr, "error: %s\n", runner->error().c_str());
    tellPage("failed", runner->error());
    return 2;
  }
  tellPage("running", "");
  // the loop outlives main(), which returns into the browser at once
  g_loop = new Loop{std::move(runner), SaveStore::shared().writeCount()};
  emscripten_set_webglcontextlost_callback(kCanvas, g_loop, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, g_loop, EM_TRUE, onContextRestored);
  emscripten_set_main_loop_arg(frame, g_loop, 0, EM_FALSE);
  return 0;
}

}  // namespace engine::app::platform

/// The mean time a frame took to run (milliseconds) since the last call, and how many frames
/// there were, for the page's benchmark: {"ms": M, "frames": N}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* shmup_frame_work() {
  using namespace engine::app::platform;
  static std::string out;
  if (!g_loop) return "{}";
  double mean = g_loop->workFrames ? g_loop->workMs / g_loop->workFrames : 0;
  out = engine::Json{{"ms", mean}, {"frames", g_loop->workFrames}}.dump();
  g_loop->workMs = 0;
  g_loop->workFrames = 0;
  return out.c_str();
}

/// The state dump (as --dump writes it) of the running game, for the page's own tests; valid
/// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* shmup_dump() {
  using namespace engine::app::platform;
  if (!g_loop) return "{}";
  engine::World& world = g_loop->runner->world();
  g_dump = engine::dumpWorld(world, world.system<engine::Scenes>().activeName()).dump();
  return g_dump.c_str();
}

/// Where the object at `path` is on the screen, as the main camera sees it: {"x": X, "y": Y}
/// in pixels from the bottom-left corner, {} when there is no such object or no camera; for
/// the page's own tests. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* shmup_screen_point(const char* path) {
  using namespace engine::app::platform;
  static std::string out;
  out = "{}";
  if (!g_loop || !path) return out.c_str();
  engine::World& world = g_loop->runner->world();
  engine::SceneObject* o = world.find(path);
  engine::Camera* camera = engine::Camera::mainCamera();
  if (!o || !camera) return out.c_str();
  engine::vec3 p = camera->worldToScreenPoint(o->node().position());
  out = engine::Json{{"x", p.x}, {"y", p.y}}.dump();
  return out.c_str();
}
