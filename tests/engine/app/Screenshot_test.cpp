// A headless run writes a screenshot of what the scene shows: RenderCheck's red cube sits left
// of the centre and its title in white at the top, every pixel opaque as a window shows it.
#include "engine/app/App.h"
#include "engine/render/GraphicsDevice.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <filesystem>

using namespace engine;

namespace {

TEST(Screenshot, HeadlessRunDrawsTheLastFrameOffscreen) {
  {
    std::string why;
    auto probe = GraphicsDevice::createOffscreen(16, 16, &why);
    if (!probe) GTEST_SKIP() << "no offscreen GL device: " << why;
    testsupport::keepGlDriverLoaded();
  }
  app::registerEngineTypes();
  auto png = std::filesystem::temp_directory_path() /
             ("rendercheck_" + std::to_string(::getpid()) + ".png");
  app::Options o;
  o.headless = true;
  o.frames = 3;
  o.width = 320;
  o.height = 180;
  o.scene = "RenderCheck";
  o.content = std::string(SHMUP_SOURCE_DIR) + "/content";
  o.screenshot = png.string();
  {
    app::Runner runner(o);
    ASSERT_EQ(runner.run(), 0) << runner.error();
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
  std::filesystem::remove(png);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 180);
  auto at = [&](int x, int yFromTop) { return px + 4 * (yFromTop * w + x); };
  // the file holds what a window shows: opaque everywhere, though the frame's blended text and
  // panels leave partial alpha in the framebuffer
  int seeThrough = 0;
  for (int i = 0; i < w * h; ++i) seeThrough += px[4 * i + 3] != 255;
  EXPECT_EQ(seeThrough, 0) << "pixels not opaque";
  int red = 0, white = 0;
  for (int y = 55; y < 110; ++y)
    for (int x = 80; x < 140; ++x) {
      unsigned char* p = at(x, y);
      if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
    }
  for (int y = 0; y < 25; ++y)
    for (int x = 110; x < 210; ++x) {
      unsigned char* p = at(x, y);
      if (p[0] > 170 && p[1] > 170 && p[2] > 170) ++white;
    }
  stbi_image_free(px);
  EXPECT_GT(red, 200) << "the red cube";
  EXPECT_GT(white, 15) << "the title text";
}

}  // namespace
