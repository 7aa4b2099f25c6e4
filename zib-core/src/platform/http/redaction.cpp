/*
 * Removes secrets from HTTP text in two ways. By shape: redact_text runs three passes over free
 * text, and redact_debug_line drops the whole value of a secret header and sends other lines
 * through redact_text. By value: secrets_of_debug_line splits a header line and hands it to
 * secrets_of_header, whose strings mask_values can then replace wherever they turn up in another
 * text. The functions share no state.
 */
#include "platform/http/redaction.hpp"

#include <array>

#include "platform/text/ascii_case.hpp"
#include "platform/text/url_password.hpp"

namespace zib::platform {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that end a URL, a query value or a token inside free text.
bool ends_url_part(char c) {
  // Quotes and angle brackets end a part too, so a URL quoted in JSON or markup keeps its closing
  // delimiter.
  return is_space(c) || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool is_secret_query_name(std::string_view name) {
  const std::string key = ascii_lower(name);
  constexpr std::array<std::string_view, 3> kMarkers = {"signature", "credential", "token"};
  for (std::string_view marker : kMarkers) {
    // A marker may sit anywhere in the name, so "My_Token_Id" counts as secret.
    if (key.find(marker) != std::string::npos) return true;
  }
  return false;
}

// "Bearer <token>" -> "Bearer [REDACTED]", the word matched in any case.
std::string redact_bearer_tokens(std::string_view text) {
  constexpr std::string_view kWord = "bearer";
  // Offsets found in the folded copy index the original text, so folding must keep the length
  // unchanged.
  const std::string folded = ascii_lower(text);
  std::string out;
  std::size_t copied = 0;
  std::size_t at = folded.find(kWord);
  while (at != std::string::npos) {
    // A letter or digit just before the word rules it out: "forbearer x" stays as it is.
    const bool starts_word = at == 0 || !is_alnum(text[at - 1]);
    std::size_t token = at + kWord.size();
    while (token < text.size() && (text[token] == ' ' || text[token] == '\t')) ++token;
    // The token runs to the next white space, so a quote closing right after it is replaced along
    // with it.
    std::size_t token_end = token;
    while (token_end < text.size() && !is_space(text[token_end])) ++token_end;
    const bool has_gap = token > at + kWord.size();
    if (starts_word && has_gap && token_end > token) {
      out.append(text.substr(copied, token - copied));
      out.append(kRedacted);
      copied = token_end;
    }
    // The search resumes right after the word, perhaps inside the token just replaced. A hit there
    // needs a blank behind it, so it can only end where that token ends, and `copied` never passes
    // the next token: "Bearer bearer x" becomes "Bearer [REDACTED] [REDACTED]".
    at = folded.find(kWord, at + kWord.size());
  }
  out.append(text.substr(copied));
  return out;
}

// Values of secret query parameters ("?name=value" or "&name=value").
std::string redact_query_values(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    out.push_back(c);
    ++i;
    if (c != '?' && c != '&') continue;
    std::size_t name_end = i;
    while (name_end < text.size() && text[name_end] != '=' && text[name_end] != '&' &&
           text[name_end] != '#' && !ends_url_part(text[name_end])) {
      ++name_end;
    }
    // The index still stands at the name, so a name without a value is copied by the main loop,
    // and the '&' after it gets its own turn: "?a&token=x" still loses x.
    if (name_end >= text.size() || text[name_end] != '=') continue;
    const std::string_view name = text.substr(i, name_end - i);
    if (!is_secret_query_name(name)) continue;
    std::size_t value_end = name_end + 1;
    while (value_end < text.size() && text[value_end] != '&' && text[value_end] != '#' &&
           !ends_url_part(text[value_end])) {
      ++value_end;
    }
    out.append(name);
    out.push_back('=');
    out.append(kRedacted);
    // Continues on the character that ended the value, not past it, because an '&' there opens the
    // next parameter.
    i = value_end;
  }
  return out;
}

bool is_token_char(char c) {
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return is_alnum(c) || kExtra.find(c) != std::string_view::npos;
}

// The field name of a "Name: value" line, or empty for any other line.
std::string_view header_name_of(std::string_view line) {
  const std::size_t colon = line.find(':');
  // A line that starts with a colon, such as ":path: /x", has no name and is not taken for a
  // header.
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view name = line.substr(0, colon);
  for (char c : name) {
    if (!is_token_char(c)) return {};
  }
  return name;
}

// The text after `marker` up to the next blank or comma; empty when the
// marker is not there.
std::string_view word_after(std::string_view text, std::string_view marker, bool ignore_case) {
  // Lower case serves just to find the position; the word is cut from the original text, so its
  // case survives. The first occurrence of the marker decides.
  const std::size_t at = ignore_case ? ascii_lower(text).find(ascii_lower(marker)) : text.find(marker);
  if (at == std::string_view::npos) return {};
  std::size_t start = at + marker.size();
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_space(text[end]) && text[end] != ',') ++end;
  return text.substr(start, end - start);
}

}  // namespace

bool is_secret_header(std::string_view name) {
  const std::string key = ascii_lower(name);
  constexpr std::array<std::string_view, 5> kSecretNames = {
      "authorization", "proxy-authorization", "x-zib-signature", "cookie", "set-cookie"};
  for (std::string_view secret : kSecretNames) {
    if (key == secret) return true;
  }
  return key.find("security-token") != std::string::npos;
}

std::string redact_text(std::string_view text) {
  return mask_url_passwords(redact_query_values(redact_bearer_tokens(text)));
}

std::string mask_values(std::string_view text, const std::vector<std::string>& values, std::string_view mask) {
  std::string out(text);
  for (const std::string& value : values) {
    // An empty string is found at every position, so the loop below would never end.
    if (value.empty()) continue;
    // Skipping past the inserted mask keeps a value that is part of the mask, such as "RED", from
    // matching inside it again.
    for (std::size_t at = out.find(value); at != std::string::npos; at = out.find(value, at + mask.size())) {
      out.replace(at, value.size(), mask);
    }
  }
  return out;
}

std::vector<std::string> secrets_of_header(std::string_view name, std::string_view value) {
  std::vector<std::string> secrets;
  if (!is_secret_header(name) || value.empty()) return secrets;
  // The whole value goes first because mask_values works in list order: masking a part first would
  // stop the whole from matching and leave its remaining text visible.
  secrets.emplace_back(value);
  for (const std::string_view part : {word_after(value, "Signature=", false), word_after(value, "bearer", true)}) {
    if (!part.empty() && part != value) secrets.emplace_back(part);
  }
  return secrets;
}

std::vector<std::string> secrets_of_debug_line(std::string_view line) {
  const std::string_view name = header_name_of(line);
  if (name.empty()) return {};
  // The extra one skips the colon. Blanks and the line ending are trimmed since an echoed value
  // would not carry them: "Cookie: a=1\r\n" yields "a=1".
  std::string_view value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && is_space(value.back())) value.remove_suffix(1);
  return secrets_of_header(name, value);
}

std::string redact_debug_line(std::string_view line) {
  const std::string_view name = header_name_of(line);
  if (!name.empty() && is_secret_header(name)) {
    // The line is rebuilt from the name, so a line ending it had is gone as well.
    return std::string(name) + ": " + std::string(kRedacted);
  }
  return redact_text(line);
}

}  // namespace zib::platform
