// Offscreen frames of a UI test world, read back as pixels; the tests skip without EGL.
#pragma once

#include "UIFixture.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"

namespace uitest {

struct Shot {
  int width, height;
  std::vector<uint8_t> rgba;               // top row first
  const uint8_t* at(int x, int y) const {  // y from the bottom, like the UI
    return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  }
};

class PixelTest : public UITest {
 protected:
  void SetUp() override {
    // one device for the whole run, as GL drivers do not expect to be set up again and again
    static std::string err;
    static GraphicsDevice* shared = GraphicsDevice::createOffscreen(800, 600, &err).release();
    device = shared;
    if (!device) GTEST_SKIP() << "no offscreen GL device: " << err;
    world.system<RenderSystem>().setDevice(device);
  }
  Shot frame() {
    world.step(1 / 60.f);
    Shot s{device->width(), device->height(), {}};
    device->readPixels(s.rgba);
    return s;
  }
  GraphicsDevice* device = nullptr;
};

}  // namespace uitest
