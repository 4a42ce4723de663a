/// Platform: what a run with a window asks of the machine around it: the window and its
/// context, the live input, the sound device, the developer tools and the frame loop. One
/// implementation per platform (SdlPlatform.cpp on the desktop, WebPlatform.cpp in a browser),
/// chosen by the build; the runner above it is the same everywhere.
#pragma once

#include "engine/app/Options.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine {
class World;
class GraphicsDevice;
class InputBackend;
namespace ui {
class ModalLayer;
}
}  // namespace engine

namespace engine::app {

class Runner;

namespace platform {

/// The window (or the page's canvas) with its GL context; nullptr with the reason.
std::unique_ptr<GraphicsDevice> openWindow(const Options& options, std::string* error);
/// The live input of the window `device` draws in; it resizes the device as the window does.
std::unique_ptr<InputBackend> liveInput(GraphicsDevice& device);
/// A replayed script in the window `device` draws in: the game reads the script, and the
/// window's own events still resize and close it (and, with `escapeEnds`, escape ends the run).
std::unique_ptr<InputBackend> scriptInput(GraphicsDevice& device,
                                          std::unique_ptr<InputBackend> script, World& world,
                                          bool escapeEnds);
/// Switches the world's sound to the device; false (sound stays silent) when there is none.
bool openAudio(World& world);
/// The developer tools over the game's UI (the inspector), or nullptr where there are none.
std::unique_ptr<ui::ModalLayer> makeTools(World& world);
/// Shows `text` (the content files' problems, empty when none) across the tools' screen.
void showProblems(ui::ModalLayer& tools, std::string text);
/// Waits out the rest of a frame's budget where the platform does not pace frames itself.
void waitForFrame(std::chrono::steady_clock::duration rest);
/// Runs a whole run (windowed or headless) and returns its exit code; in a browser the frames
/// go on after this returns, one per animation frame.
int run(std::unique_ptr<Runner> runner);

}  // namespace platform
}  // namespace engine::app
