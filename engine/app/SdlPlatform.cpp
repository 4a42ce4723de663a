// The desktop: an SDL window, SDL input with the window's own keys (F11) and sizes, SDL_mixer
// sound, the ImGui inspector, and a loop that sleeps out each frame's budget.
#include "engine/app/App.h"
#include "engine/app/Inspector.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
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

bool openAudio(World& world) { return AudioSystem::of(world).useSdlMixer(); }

std::unique_ptr<ui::ModalLayer> makeTools(World& world) {
  return std::make_unique<Inspector>(world);
}

void waitForFrame(std::chrono::steady_clock::duration rest) {
  if (rest > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(rest);
}

int run(std::unique_ptr<Runner> runner) { return runner->run(); }

}  // namespace engine::app::platform
