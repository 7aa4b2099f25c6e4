/*
 * Converts XML text to a JSON value and rewrites JSON keys in snake case. XmlToJson goes through
 * the input once, switching between text and markup at each "<", and keeps the open elements on an
 * explicit stack. When an element closes, its value is merged into its parent, or becomes the
 * document when there is no parent. Attributes and the root's name are not carried over. Key
 * rewriting is a separate recursive pass over any JSON value.
 */
#include "zib/src/domain/core/xml_json.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include <utf8proc.h>

#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::jovzib::domain {

namespace {

using nlohmann::json;
using platform::Unexpected;

// The four white space characters of XML; looks_like_xml also skips a form feed.
bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text, empty when there is nothing but white space.
std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Takes the part between "&#" and ";": "65" and "x41" both give "A". Only a lower-case "x" selects
// hexadecimal, so "X41" is refused at its first character.
std::optional<char32_t> character_reference(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits.front() == 'x')) {
    base = 16;
    digits.remove_prefix(1);
  }
  // Eight digits cannot overflow 32 bits in either base: the largest values are 99999999 and
  // 0xFFFFFFFF. Leading zeros count towards the limit.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  // Zero, values above U+10FFFF and the surrogate range are not characters XML allows.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

// Resolves the predefined entities and character references of a text.
platform::Expected<std::string, std::string> unescape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, amp - pos));
    // The search runs to the next ";" however far away it is, so a bare "&" is an error in both
    // cases: "a & b" is unterminated, and "a & b;" names the unknown entity " b".
    const std::size_t semi = text.find(';', amp);
    if (semi == std::string_view::npos) return Unexpected(std::string("unterminated entity reference"));
    const std::string_view name = text.substr(amp + 1, semi - amp - 1);
    if (name == "lt") {
      out.push_back('<');
    } else if (name == "gt") {
      out.push_back('>');
    } else if (name == "amp") {
      out.push_back('&');
    } else if (name == "apos") {
      out.push_back('\'');
    } else if (name == "quot") {
      out.push_back('"');
    } else if (name.starts_with('#')) {
      const auto scalar = character_reference(name.substr(1));
      if (!scalar) return Unexpected("invalid character reference `&" + std::string(name) + ";`");
      platform::append_utf8(out, *scalar);
    } else {
      return Unexpected("unrecognized entity `&" + std::string(name) + ";`");
    }
    // Resolved text is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    pos = semi + 1;
  }
  return out;
}

// A name seen once maps to its value, and a repeated one to an array in document order: three
// elements "a" with 1, 2 and 3 go from "1" to ["1","2"] to ["1","2","3"]. Element values are
// strings or objects, so an array found here must come from an earlier merge. A list with a single
// entry therefore does not appear as an array.
void merge_xml_child(json& children, const std::string& name, json value) {
  const auto found = children.find(name);
  if (found == children.end()) {
    children.emplace(name, std::move(value));
  } else if (found->is_array()) {
    found->push_back(std::move(value));
  } else {
    json pair = json::array();
    pair.push_back(std::move(*found));
    pair.push_back(std::move(value));
    *found = std::move(pair);
  }
}

struct OpenElement {
  std::string name;
  std::string text;
  json children = json::object();
};

// Good for one run, since position, stack and document are not reset. It holds a view, so the
// input must outlive it.
class XmlToJson {
 public:
  XmlToJson(std::string_view input, BodyBytes text) : in_(input), text_bytes_(text) {}

  platform::Expected<json, std::string> run() {
    // Each step moves pos_ forward, stops the walk or fails, so the loop ends.
    while (pos_ < in_.size() && !stopped_) {
      auto step = in_[pos_] == '<' ? markup() : text();
      if (!step) return Unexpected(std::move(step).error());
    }
    if (!stopped_ && !stack_.empty()) {
      return Unexpected("xml parse error: unexpected end of input inside `" + stack_.back().name + "`");
    }
    // Input without any complete element gives null, not an error.
    return document_ ? std::move(*document_) : json(nullptr);
  }

 private:
  using Step = platform::Expected<void, std::string>;

  static Step parse_error(std::string what) { return Unexpected("xml parse error: " + what); }

  Step text() {
    std::size_t end = in_.find('<', pos_);
    if (end == std::string_view::npos) end = in_.size();
    // Trimmed before unescaping, so a space written as "&#32;" survives. Each piece is trimmed by
    // itself: "a <!-- x --> c" gives "ac".
    const std::string_view raw = trim_xml_space(in_.substr(pos_, end - pos_));
    pos_ = end;
    // Text outside the root is dropped before its entities are looked at.
    if (raw.empty() || stack_.empty()) return {};
    auto unescaped = unescape_text(raw);
    if (!unescaped) return Unexpected("xml decode: " + unescaped.error());
    stack_.back().text += element_text(*unescaped);
    return {};
  }

  Step skip_past(std::string_view terminator, std::string_view what) {
    const std::size_t end = in_.find(terminator, pos_);
    if (end == std::string_view::npos) return parse_error("unclosed " + std::string(what));
    pos_ = end + terminator.size();
    return {};
  }

  Step markup() {
    const std::string_view rest = in_.substr(pos_);
    // The longer openings come first, because "<!" would match comments and CDATA sections too.
    if (rest.starts_with("<!--")) return skip_past("-->", "comment");
    if (rest.starts_with("<![CDATA[")) return cdata();
    if (rest.starts_with("<!")) return doctype();
    if (rest.starts_with("<?")) return skip_past("?>", "processing instruction");
    if (rest.starts_with("</")) return end_tag();
    return start_tag();
  }

  Step cdata() {
    // Skips the nine characters of "<![CDATA[". The content is neither trimmed nor unescaped, so
    // "&lt;" stays as written.
    const std::size_t begin = pos_ + 9;
    const std::size_t end = in_.find("]]>", begin);
    if (end == std::string_view::npos) return parse_error("unclosed CDATA section");
    if (!stack_.empty()) stack_.back().text += element_text(in_.substr(begin, end - begin));
    pos_ = end + 3;
    return {};
  }

  // Skips the declaration without reading it, so entities declared there remain unknown to
  // unescape_text. A ">" inside quotes or brackets does not end it: in <!DOCTYPE a [<!ENTITY b
  // "c">]> only the last one does.
  Step doctype() {
    if (!in_.substr(pos_).starts_with("<!DOCTYPE")) return parse_error("unknown markup declaration");
    int depth = 0;
    char quote = 0;
    for (std::size_t i = pos_ + 9; i < in_.size(); ++i) {
      const char c = in_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        pos_ = i + 1;
        return {};
      }
    }
    return parse_error("unclosed document type declaration");
  }

  // The offset of the ">" that ends the tag starting at pos_, skipping
  // quoted attribute values.
  std::optional<std::size_t> tag_end() const {
    char quote = 0;
    for (std::size_t i = pos_ + 1; i < in_.size(); ++i) {
      const char c = in_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::nullopt;
  }

  Step end_tag() {
    const std::size_t end = in_.find('>', pos_);
    if (end == std::string_view::npos) return parse_error("unclosed end tag");
    // Cleaned in the same way as the name in start_tag, so equal names still compare equal;
    // trimming lets "</a >" close "a".
    const std::string name = platform::replace_invalid_utf8(trim_xml_space(in_.substr(pos_ + 2, end - pos_ - 2)));
    pos_ = end + 1;
    // An end tag with nothing open ends the walk quietly: the rest of the input is not read and
    // the value found so far is returned.
    if (stack_.empty()) {
      stopped_ = true;
      return {};
    }
    if (name != stack_.back().name) {
      return parse_error("end tag `" + name + "` does not match start tag `" + stack_.back().name + "`");
    }
    // Popped before placing, so that place finds the parent on top of the stack.
    OpenElement element = std::move(stack_.back());
    stack_.pop_back();
    // Children win over text: <a>x<b>1</b></a> gives {"b":"1"} and drops "x". An element with
    // neither gives "".
    json value = element.children.empty() ? json(std::move(element.text)) : std::move(element.children);
    place(element.name, std::move(value));
    return {};
  }

  Step start_tag() {
    const auto end = tag_end();
    if (!end) return parse_error("unclosed start tag");
    std::string_view inside = in_.substr(pos_ + 1, *end - pos_ - 1);
    pos_ = *end + 1;
    const bool empty_element = inside.ends_with('/');
    if (empty_element) inside.remove_suffix(1);
    // The name runs to the first white space; what follows it, the attributes, is ignored.
    std::size_t name_end = 0;
    while (name_end < inside.size() && !is_xml_space(inside[name_end])) ++name_end;
    if (name_end == 0) return parse_error("start tag without a name");
    std::string name = platform::replace_invalid_utf8(inside.substr(0, name_end));
    // Gives the same value as a start and end tag with nothing between, but is not pushed and so
    // is not held to the nesting limit.
    if (empty_element) {
      place(name, json(""));
    } else if (stack_.size() >= platform::kMaxJsonNesting) {
      // The value is walked recursively later (key rewriting, printing): a
      // document nested without end must not exhaust the stack there.
      return parse_error("elements nested deeper than " + std::to_string(platform::kMaxJsonNesting) + " levels");
    } else {
      stack_.push_back(OpenElement{std::move(name), {}, json::object()});
    }
    return {};
  }

  void place(const std::string& name, json value) {
    if (stack_.empty()) {
      // The root's name is lost here: <r><a>1</a></r> gives {"a":"1"}. A further top-level element
      // replaces the value of the one before.
      document_ = std::move(value);
    } else {
      merge_xml_child(stack_.back().children, name, std::move(value));
    }
  }

  std::string element_text(std::string_view raw) const {
    // Kept bytes may be ill-formed UTF-8, which nlohmann's dump rejects by default.
    return text_bytes_ == BodyBytes::Kept ? std::string(raw) : platform::replace_invalid_utf8(raw);
  }

  std::string_view in_;
  BodyBytes text_bytes_;
  std::size_t pos_ = 0;
  bool stopped_ = false;
  std::vector<OpenElement> stack_;
  std::optional<json> document_;
};

bool is_upper(char32_t c) { return utf8proc_isupper(static_cast<utf8proc_int32_t>(c)) != 0; }
bool is_lower(char32_t c) { return utf8proc_islower(static_cast<utf8proc_int32_t>(c)) != 0; }

}  // namespace

// A cheap look at the first characters, not a parse: "<" must be followed by "!", "?" or an ASCII
// letter. "</a>", "<1" and blank input give false.
bool looks_like_xml(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      ++pos;
      continue;
    }
    break;
  }
  if (pos + 1 >= bytes.size() || bytes[pos] != '<') return false;
  const auto next = static_cast<unsigned char>(bytes[pos + 1]);
  return next == '!' || next == '?' || is_ascii_letter(next);
}

platform::Expected<nlohmann::json, std::string> xml_to_json(std::string_view bytes, BodyBytes text) {
  return XmlToJson(bytes, text).run();
}

// Examples: "ETag" gives "e_tag", "HTTPStatus" gives "http_status", "Part2Number" gives
// "part2_number" and "a - b" gives "a_b".
std::string snake_case_key(std::string_view key) {
  std::vector<std::optional<char32_t>> chars;  // nullopt: an ill-formed byte, kept as is
  std::vector<std::string_view> raw;
  for (std::size_t pos = 0; pos < key.size();) {
    const std::size_t start = pos;
    const auto scalar = platform::decode_utf8_scalar(key, pos);
    // An ill-formed byte is stepped over singly, so the loop always advances.
    if (!scalar) ++pos;
    chars.push_back(scalar);
    raw.push_back(key.substr(start, pos - start));
  }
  std::string out;
  bool previous_lower_or_digit = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto c = chars[i];
    if (c && (*c == '-' || *c == ' ')) {
      if (!out.ends_with('_')) out.push_back('_');
      previous_lower_or_digit = false;
    } else if (c && is_upper(*c)) {
      const bool next_lower = i + 1 < chars.size() && chars[i + 1] && is_lower(*chars[i + 1]);
      // A capital starts a new word after a lower-case letter or digit, or when a lower-case
      // letter follows it. The second case splits "HTTPStatus" before the "S" while the run "HTTP"
      // stays whole.
      if (!out.empty() && !out.ends_with('_') && (previous_lower_or_digit || next_lower)) out.push_back('_');
      platform::append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(*c))));
      previous_lower_or_digit = false;
    } else {
      // Copied from the raw bytes, so ill-formed input passes through unchanged.
      out.append(raw[i]);
      previous_lower_or_digit = c && (is_lower(*c) || (*c >= '0' && *c <= '9'));
    }
  }
  return out;
}

// Recurses once per nesting level, so the depth of the value bounds the stack used. Only keys
// change; strings and other plain values are copied as they are.
nlohmann::json normalize_json_keys(const nlohmann::json& value) {
  if (value.is_array()) {
    json out = json::array();
    for (const auto& item : value) out.push_back(normalize_json_keys(item));
    return out;
  }
  if (!value.is_object()) return value;
  json out = json::object();
  // If two keys become the same, the one visited later replaces the other; "PartNumber" and
  // "part_number" leave a single entry.
  for (const auto& [key, member] : value.items()) out[snake_case_key(key)] = normalize_json_keys(member);
  return out;
}

}  // namespace zib::jovzib::domain
