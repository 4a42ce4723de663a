// The page's browser: a web address opens in a new tab, apart from the game's page.
#include "engine/core/Log.h"
#include "engine/ui/Links.h"

#include <emscripten/emscripten.h>

namespace engine::ui {

bool openInBrowser(const std::string& address) {
  int opened = EM_ASM_INT(
      {
        var tab = window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
        return tab ? 1 : 0;
      },
      address.c_str());
  // with noopener the browser may hand back no window even though the tab opened
  if (!opened) log::info("open link: {} (the browser may have blocked the tab)", address);
  return true;
}

}  // namespace engine::ui
