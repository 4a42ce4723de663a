// Every text of every menu screen, laid out at the phone and desktop sizes the game ships for,
// stays on the screen and clear of every other text. Glyph by glyph: a text's box may be wider
// than the screen as long as what it draws is not. Texts drawn over one another on purpose are
// exempted below, each with its reason.
#include "../StageFixture.h"

#include "engine/scene/Scenes.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/menus/MenuFlow.h"
#include "game/play/GlobalDefines.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace shmup;
using engine::ui::Rect;

namespace {

struct Drawn {
  std::string path, shown;
  std::vector<Rect> glyphs;  // screen pixels, y up
};

std::string pathOf(engine::SceneObject& o) {
  std::string p = o.name();
  for (engine::Node* n = o.node().parent(); n; n = n->parent()) p = n->object().name() + "/" + p;
  return p;
}

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// Pairs drawn over one another on purpose: a text and its own drop shadow (an object named as
/// the text with "Shadow" after it, one step off), and the pairs of the table below.
bool shadowPair(const std::string& a, const std::string& b) {
  auto base = [](const std::string& p) {
    std::string s = p;
    if (endsWith(s, "Shadow")) s.resize(s.size() - 6);
    return s;
  };
  return a != b && base(a) == base(b);
}

bool startsWith(const std::string& s, std::string_view head) { return s.rfind(head, 0) == 0; }

struct Exempt {
  std::string_view scene;  // "" for every scene
  std::string_view a, b;   // path beginnings, either way round
  std::string_view why;
};
const Exempt kExempt[] = {
    {"01_Title", "Canvas/Title/Logo/Shade", "Canvas/Title/Logo/Word",
     "the logo's words over their own shade"},
    {"05_Complete", "Canvas/Title", "Canvas/Popups/",
     "the page's heading lies under the result pop-up's opaque panel"},
    {"05_Complete", "Canvas/Note", "Canvas/Popups/",
     "the page's note lies under the result pop-up's opaque panel"},
    {"05_Complete", "Canvas/Popups/5_Panel_06_Complete/PopupPanel/",
     "Canvas/Popups/5_Panel_06_Complete/5_Panel_07_Levelup/",
     "the level-up pop-up opens over the result pop-up, its fade and panel between them"},
    {"14_Pause", "Canvas/Stage/", "Canvas/",
     "the still of a stage under the pause pop-up is a picture drawn from symbols, and the "
     "pop-up lies over it"},
};

bool exempt(std::string_view scene, const std::string& a, const std::string& b) {
  for (const Exempt& e : kExempt) {
    if (!e.scene.empty() && e.scene != scene) continue;
    if ((startsWith(a, e.a) && startsWith(b, e.b)) || (startsWith(b, e.a) && startsWith(a, e.b)))
      return true;
  }
  return false;
}

struct TextBounds : ::testing::Test, stagetest::StageWorld {
  TextBounds() { menuflow::reset(); }
  ~TextBounds() override { menuflow::reset(); }

  /// Every text the player sees: active, drawn in a colour that shows, with glyphs.
  std::vector<Drawn> drawnTexts() {
    std::vector<Drawn> out;
    world.forEachObject([&](engine::SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      auto* t = o.getComponent<engine::ui::Text>();
      auto* r = o.getComponent<engine::ui::RectNode>();
      if (!t || !r || !t->enabled() || t->shownText().empty()) return;
      if ((t->getColor() * t->tint()).a < 0.05f) return;
      const Rect local = r->rect();
      if (!(local.width() > 0) || !(local.height() > 0)) return;
      engine::vec2 corners[4];
      r->screenCorners(corners);
      const Rect onScreen{corners[0], corners[2]};
      engine::ui::TextLayoutOptions opt;
      opt.size = t->fontSize;
      opt.align = t->alignment;
      opt.wrap = t->wrap;
      opt.lineSpacing = t->lineSpacing;
      opt.rasterScale = onScreen.width() / local.width();
      std::vector<engine::ui::GlyphQuad> quads;
      t->getFont().layout(t->shownText(), local, opt, quads);
      Drawn d{pathOf(o), t->shownText(), {}};
      for (const auto& q : quads) {
        auto map = [&](engine::vec2 p) { return onScreen.at((p - local.min) / local.size()); };
        d.glyphs.push_back({map(q.rect.min), map(q.rect.max)});
      }
      if (!d.glyphs.empty()) out.push_back(std::move(d));
    });
    return out;
  }
};

bool overlap(const Rect& a, const Rect& b, float margin) {
  return a.min.x + margin < b.max.x && b.min.x + margin < a.max.x && a.min.y + margin < b.max.y &&
         b.min.y + margin < a.max.y;
}

TEST_F(TextBounds, EveryMenuTextStaysOnTheScreenAndClearOfTheOthers) {
  const engine::vec2 sizes[] = {{720, 1280}, {1080, 1920}, {1280, 720}, {1170, 2532}};
  for (std::string_view scene : GlobalDefines::kMenuScenes) {
    for (engine::vec2 size : sizes) {
      SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(size.x)) + "x" +
                   std::to_string(int(size.y)));
      world.system<engine::ui::UISystem>().setScreenSize(size);
      world.system<engine::Scenes>().loadNow(std::string(scene));
      frames(100, 0.1f);  // every entrance played out, the title's first one too
      const std::vector<Drawn> texts = drawnTexts();
      const float slack = 1;  // pixels of a glyph's soft edge
      for (const Drawn& t : texts)
        for (const Rect& g : t.glyphs) {
          const bool inside = g.min.x >= -slack && g.min.y >= -slack && g.max.x <= size.x + slack &&
                              g.max.y <= size.y + slack;
          if (!inside) {
            ADD_FAILURE() << t.path << " \"" << t.shown << "\" leaves the screen";
            break;
          }
        }
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
          const Drawn &a = texts[i], &b = texts[j];
          if (shadowPair(a.path, b.path) || exempt(scene, a.path, b.path)) continue;
          bool hit = false;
          for (const Rect& ga : a.glyphs) {
            for (const Rect& gb : b.glyphs)
              if (overlap(ga, gb, 2)) {
                hit = true;
                break;
              }
            if (hit) break;
          }
          if (hit)
            ADD_FAILURE() << a.path << " \"" << a.shown << "\" overlaps " << b.path << " \""
                          << b.shown << "\"";
        }
    }
  }
}

}  // namespace
