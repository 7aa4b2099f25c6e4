// The strict JSON reader: nlohmann's SAX parser feeding a builder that
// refuses duplicate keys and excessive nesting.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/json/json_tree.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

// A character iterator that publishes how far the parser has read, so that
// the builder can tell where in the text an event happened.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* at, const char** consumed) : at_(at), consumed_(consumed) {}

  reference operator*() const { return *at_; }
  TrackingIterator& operator++() {
    ++at_;
    *consumed_ = at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const TrackingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** consumed_;
};

JsonError error_at(std::string_view text, std::size_t offset, const std::string& what) {
  return json_error_at(text, offset, what);
}

// The offset of the opening quote of the string whose closing quote ends just
// before `end`. Inside a valid JSON string a quote is escaped exactly when an
// odd number of backslashes precedes it.
std::size_t opening_quote_before(std::string_view text, std::size_t end) {
  if (end < 2) return 0;
  for (std::size_t i = end - 1; i-- > 0;) {
    if (text[i] != '"') continue;
    std::size_t backslashes = 0;
    while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return i;
  }
  return 0;
}

// nlohmann's error id for a number too large for a double.
constexpr int kNumberOverflow = 406;

// The description part of one of nlohmann's error messages, without its
// "[json.exception...]" tag and its own position.
std::string parser_detail(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const auto tag_end = what.find("] ");
    if (tag_end != std::string::npos) what.erase(0, tag_end + 2);
  }
  if (what.rfind("parse error", 0) == 0) {
    const auto colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
  }
  return what;
}

// Appends a value to a new object member without searching the object: the
// builder has already made sure that the key is new.
template <typename Json>
Json& add_new_member(Json& object, std::string key) {
  auto& members = *object.template get_ptr<typename Json::object_t*>();
  if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
    auto& entries = static_cast<typename Json::object_t::Container&>(members);
    entries.emplace_back(std::move(key), Json());
    return entries.back().second;
  } else {
    return members.emplace_hint(members.end(), std::move(key), Json())->second;
  }
}

template <typename Json>
class StrictBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  StrictBuilder(std::string_view text, const char* const& consumed)
      : text_(text), consumed_(consumed) {}

  bool null() { return add_value(Json(nullptr)); }
  bool boolean(bool value) { return add_value(Json(value)); }
  bool number_integer(number_integer_t value) { return add_value(Json(value)); }
  bool number_unsigned(number_unsigned_t value) { return add_value(Json(value)); }
  bool number_float(number_float_t value, const string_t& /*literal*/) { return add_value(Json(value)); }
  bool string(string_t& value) { return add_value(Json(std::move(value))); }
  bool binary(binary_t& value) { return add_value(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*elements*/) { return open(Json::object()); }
  bool start_array(std::size_t /*elements*/) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& key) {
    Frame& frame = frames_.back();
    if (!frame.keys.insert(key).second) {
      const std::size_t start = opening_quote_before(text_, offset());
      fail(error_at(text_, start, "duplicate key `" + printable(key) + "`"));
      return false;
    }
    member_ = &add_new_member(*frame.value, std::move(key));
    return true;
  }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& error) {
    const std::size_t last_read = position == 0 ? 0 : position - 1;
    const std::size_t at = error.id == kNumberOverflow ? number_start(last_token) : last_read;
    fail(error_at(text_, at, replace_invalid_utf8(parser_detail(error.what()))));
    return false;
  }

  Json& result() { return root_; }
  const std::optional<JsonError>& error() const { return error_; }

 private:
  struct Frame {
    Json* value;
    std::unordered_set<std::string> keys;
  };

  std::size_t offset() const { return static_cast<std::size_t>(consumed_ - text_.data()); }

  // Where a number token starts. The lexer has read one character past the
  // number unless the number ends the text.
  std::size_t number_start(const std::string& literal) const {
    const std::size_t end = offset();
    if (end >= literal.size() + 1 && text_.substr(end - 1 - literal.size(), literal.size()) == literal)
      return end - 1 - literal.size();
    return end >= literal.size() ? end - literal.size() : 0;
  }

  static std::string printable(const std::string& key) {
    const std::string quoted = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
  }

  void fail(JsonError error) {
    if (!error_) error_ = std::move(error);
  }

  bool add_value(Json value) {
    add(std::move(value));
    return true;
  }

  // Places a value at the current position and returns where it lives.
  Json* add(Json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *frames_.back().value;
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  bool open(Json container) {
    if (frames_.size() >= kMaxJsonNesting) {
      const std::size_t at = offset() == 0 ? 0 : offset() - 1;
      fail(error_at(text_, at,
                    "nesting deeper than " + std::to_string(kMaxJsonNesting) + " levels"));
      return false;
    }
    Json* placed = add(std::move(container));
    frames_.push_back(Frame{placed, {}});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* const& consumed_;
  Json root_;
  std::vector<Frame> frames_;
  Json* member_ = nullptr;
  std::optional<JsonError> error_;
};

template <typename Json>
Expected<Json, JsonError> parse_strict(std::string_view text) {
  const char* consumed = text.data();
  StrictBuilder<Json> builder(text, consumed);
  try {
    const bool ok = Json::sax_parse(TrackingIterator(text.data(), &consumed),
                                    TrackingIterator(text.data() + text.size(), &consumed),
                                    &builder, nlohmann::json::input_format_t::json,
                                    /*strict=*/true);
    if (ok && !builder.error()) return std::move(builder.result());
  } catch (const std::exception& e) {
    return Unexpected(JsonError{std::string("cannot read JSON: ") + e.what(), 0, 0});
  }
  if (builder.error()) return Unexpected(*builder.error());
  return Unexpected(JsonError{"cannot read JSON", 0, 0});
}

}  // namespace

Expected<nlohmann::json, JsonError> parse_json_strict(std::string_view text) {
  return parse_strict<nlohmann::json>(text);
}

Expected<nlohmann::ordered_json, JsonError> parse_ordered_json_strict(std::string_view text) {
  return parse_strict<nlohmann::ordered_json>(text);
}

}  // namespace zib::platform
