#include "platform/text/url_password.hpp"

namespace zib::platform {
namespace {

constexpr std::string_view kSchemeEnd = "://";

bool ends_path_part(char c) { return c == '/' || c == '?' || c == '#'; }

// Characters that end a URL inside free text.
bool ends_url_in_text(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '<' || c == '>' ||
         c == '`';
}

// The end of the authority that begins at `from`.
std::size_t authority_end(std::string_view text, std::size_t from, bool in_free_text) {
  std::size_t end = from;
  while (end < text.size() && !ends_path_part(text[end]) && !(in_free_text && ends_url_in_text(text[end]))) {
    ++end;
  }
  return end;
}

// Appends text[from, to) to `out`, with the password of the authority
// text[from, to) replaced by the mask.
void append_masked_authority(std::string& out, std::string_view text, std::size_t from, std::size_t to) {
  const std::string_view authority = text.substr(from, to - from);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = at == std::string_view::npos ? at : authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) {
    out.append(authority);
    return;
  }
  out.append(authority.substr(0, colon + 1));
  out.append(kMaskedUrlPassword);
  out.append(authority.substr(at));
}

}  // namespace

std::string mask_url_password(std::string_view url) {
  const std::size_t scheme = url.find(kSchemeEnd);
  const std::size_t from = scheme == std::string_view::npos || url.substr(0, scheme).find_first_of("/?#@") !=
                                                                    std::string_view::npos
                               ? 0
                               : scheme + kSchemeEnd.size();
  const std::size_t to = authority_end(url, from, false);
  std::string out(url.substr(0, from));
  append_masked_authority(out, url, from, to);
  out.append(url.substr(to));
  return out;
}

std::string mask_url_passwords(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = text.find(kSchemeEnd); at != std::string_view::npos; at = text.find(kSchemeEnd, copied)) {
    const std::size_t from = at + kSchemeEnd.size();
    const std::size_t to = authority_end(text, from, true);
    out.append(text.substr(copied, from - copied));
    append_masked_authority(out, text, from, to);
    copied = to;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace zib::platform
