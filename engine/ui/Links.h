/// Links: opening a web address in the system's browser, the one way the game leaves for the
/// web. Only http and https addresses open, handed to the desktop's opener as one argument
/// (no shell reads them); a run without a window only logs "open link: ADDRESS".
#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

/// Whether `address` is an http or https address with a host and no blanks or control
/// characters.
bool isWebAddress(std::string_view address);

/// Opens `address` when it is a web address: in the browser once browsing is allowed, else by
/// logging "open link: ADDRESS". Anything else is refused with an error naming it. False when
/// nothing was opened or logged as opened.
bool openLink(std::string_view address);

/// Windowed runs allow the browser; headless runs and tests never start one.
void allowBrowser(bool allowed);

/// Hands a checked web address to the platform's browser (the desktop's opener, or a new tab
/// of the page the game runs in); false, with an error logged, when that fails.
bool openInBrowser(const std::string& address);

}  // namespace engine::ui
