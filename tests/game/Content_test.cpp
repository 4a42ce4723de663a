// Everything the game ships (build list, scenes, templates, clips) loads without an error, as
// `shmup --validate` checks it.
#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

namespace {

TEST(Content, EverythingShippedIsValid) {
  engine::app::registerEngineTypes();
  shmup::registerGameTypes();
  engine::content::setRoot(std::string(SHMUP_SOURCE_DIR) + "/content");
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  int errors = engine::app::validateContent(out);
  std::fclose(out);
  std::string text(buf, len);
  std::free(buf);
  engine::content::setRoot("content");
  EXPECT_EQ(errors, 0) << text;
}

}  // namespace
