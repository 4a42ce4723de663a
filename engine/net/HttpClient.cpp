// What every platform's client shares: the base URL's form and the checks a request passes
// before it may leave.
#include "engine/net/HttpClient.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace engine::net {

std::string BaseUrl::text() const {
  return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(port);
}

std::optional<BaseUrl> parseBaseUrl(const std::string& url, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<BaseUrl> {
    if (why) *why = "\"" + url + "\" is no server address: " + reason;
    return std::nullopt;
  };
  BaseUrl b;
  std::string_view rest = url;
  if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else if (rest.starts_with("https://")) {
    b.tls = true;
    rest.remove_prefix(8);
  } else {
    return fail("it must start with http:// or https://");
  }
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find('/') != std::string_view::npos) return fail("a server address has no path");
  const size_t colon = rest.rfind(':');
  // Without a colon the position is npos, and the substring is the whole rest.
  std::string_view host = rest.substr(0, colon);
  b.port = b.tls ? 443 : 80;
  if (colon != std::string_view::npos) {
    std::string_view port = rest.substr(colon + 1);
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    // Parsing must also reach the end, so "80x" is refused although it starts with a number; an
    // empty port fails as well.
    if (ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535)
      return fail("the port must be a number from 1 to 65535");
    b.port = p;
  }
  if (host.empty()) return fail("it names no host");
  // With "a:b:80" the port is 80 and the host "a:b", which its colon rules out here.
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
      return fail("the host may hold letters, digits, dots and dashes only");
  b.host = std::string(host);
  return b;
}

std::string requestProblem(const HttpRequest& r) {
  if (r.method != "GET" && r.method != "POST" && r.method != "PUT" && r.method != "DELETE")
    return "the method \"" + r.method + "\" is not GET, POST, PUT or DELETE";
  if (r.path.empty() || r.path[0] != '/') return "the path must start with \"/\"";
  // The cast keeps bytes from 0x80 up out of the control range where char is signed; they pass.
  for (char c : r.path)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return "the path holds a space or a control byte";
  for (char c : r.bearer)
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
      return "the token holds a byte a header may not carry";
  // Spaces are allowed here, as in "text/plain; charset=utf-8", but line breaks are not, since
  // they would end the header.
  for (char c : r.contentType)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f)
      return "the content type holds a control byte";
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(r.timeoutSeconds > 0 && r.timeoutSeconds <= 300))
    return "the timeout must be above 0 and at most 300 seconds";
  return {};
}

}  // namespace engine::net
