// The desktop: an SDL window, SDL input with the window's own keys (F11) and sizes, SDL_mixer
// sound, the ImGui inspector, and a loop that sleeps out each frame's budget.
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Inspector.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GraphicsDevice.h"

#include <thread>

#include <SDL.h>

namespace engine::app::platform {

namespace {

// F11 switches between the window and the desktop's full screen; a resized window (by the
// player or by the switch) gets a screen image of its new size, which cameras and the UI follow.
void windowEvent(SDL_Window* window, GraphicsDevice& device, const SDL_Event& e) {
  if (!window) return;
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      log::warning("cannot switch the full screen: {}", SDL_GetError());
    return;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    device.resize(w, h);
  }
}

}  // namespace

std::unique_ptr<GraphicsDevice> openWindow(const Options& options, std::string* error) {
  return GraphicsDevice::createWindow("shmup", options.width, options.height, error);
}

std::unique_ptr<InputBackend> liveInput(GraphicsDevice& device) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  auto live = std::make_unique<SdlInput>(window);
  // the window's own keys and sizes, seen before the frame's input is read, so the frame that
  // follows a resize already draws at the new size
  GraphicsDevice* d = &device;
  live->setEventHook([window, d](const SDL_Event& e) { windowEvent(window, *d, e); });
  return live;
}

namespace {
class WindowedScript final : public InputBackend {
 public:
  WindowedScript(std::unique_ptr<InputBackend> script, SDL_Window* window, GraphicsDevice& device,
                 World& world, bool escapeEnds)
      : script_(std::move(script)),
        window_(window),
        device_(device),
        world_(world),
        escapeEnds_(escapeEnds) {}
  void poll(Input& input, int64_t frame, double t) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      windowEvent(window_, device_, e);
      if (e.type == SDL_QUIT) world_.system<Application>().quit();
      if (escapeEnds_ && e.type == SDL_KEYDOWN && !e.key.repeat &&
          e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        InputEvent q;
        q.kind = InputEventKind::Quit;
        input.apply(q);
      }
    }
    script_->poll(input, frame, t);
  }

 private:
  std::unique_ptr<InputBackend> script_;
  SDL_Window* window_;
  GraphicsDevice& device_;
  World& world_;
  bool escapeEnds_;
};
}  // namespace

std::unique_ptr<InputBackend> scriptInput(GraphicsDevice& device,
                                          std::unique_ptr<InputBackend> script, World& world,
                                          bool escapeEnds) {
  return std::make_unique<WindowedScript>(std::move(script), SDL_GL_GetCurrentWindow(), device,
                                          world, escapeEnds);
}

void showProblems(ui::ModalLayer& tools, std::string text) {
  static_cast<Inspector&>(tools).setBanner(std::move(text));
}

bool openAudio(World& world) { return AudioSystem::of(world).useSdlMixer(); }

std::unique_ptr<ui::ModalLayer> makeTools(World& world) {
  return std::make_unique<Inspector>(world);
}

void waitForFrame(std::chrono::steady_clock::duration rest) {
  if (rest > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(rest);
}

int run(std::unique_ptr<Runner> runner) { return runner->run(); }

}  // namespace engine::app::platform
