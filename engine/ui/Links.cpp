// Web links: checked, then handed to the platform's browser, or only logged headless.
#include "engine/ui/Links.h"

#include "engine/core/Log.h"

#include <cctype>
#include <string>

namespace engine::ui {

namespace {
// Stays false until allowBrowser(true), so by default openLink only logs.
bool g_browser = false;

// The prefix must be given in lower case, since only s is lowered. The cast matters because
// std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool isWebAddress(std::string_view address) {
  std::string_view rest;
  if (startsWithNoCase(address, "https://"))
    rest = address.substr(8);
  else if (startsWithNoCase(address, "http://"))
    rest = address.substr(7);
  else
    return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  // a host must follow the scheme
  const size_t hostEnd = rest.find_first_of("/?#");
  std::string_view host = rest.substr(0, hostEnd);
  return !host.empty() && host.front() != '@' && host.front() != ':';
}

void allowBrowser(bool allowed) { g_browser = allowed; }

bool openLink(std::string_view address) {
  // Checked before the browser flag, so headless runs refuse the same addresses as windowed ones.
  if (!isWebAddress(address)) {
    log::error("open link: refused \"{}\": only http and https addresses open", address);
    return false;
  }
  if (!g_browser) {
    log::info("open link: {}", address);
    return true;
  }
  return openInBrowser(std::string(address));
}

}  // namespace engine::ui
