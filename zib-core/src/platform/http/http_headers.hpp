#pragma once

// An ordered list of HTTP header fields, the one header container of both
// storage clients' requests and answers. Names keep the spelling they came
// with; lookups, replacements and removals ignore ASCII letter case, as HTTP
// field names do. Fields stay in the order they were added (a replaced field
// moves to the end), which is the order a request sends them in.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::platform {

// True when two header names are equal ignoring ASCII letter case.
bool header_name_equals(std::string_view a, std::string_view b);

class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Entry> entries);
  // The (name, value) pairs of a range, in its order.
  template <typename Iterator>
  HttpHeaders(Iterator first, Iterator last) : entries_(first, last) {}

  // Appends a field; an existing field of the same name stays.
  void add(std::string name, std::string value);
  // Replaces every field of the name with one field at the end.
  void set(std::string name, std::string value);
  void remove(std::string_view name);

  // The value of the first field with this name.
  std::optional<std::string> get(std::string_view name) const;
  // The values of every field with this name, in order.
  std::vector<std::string> get_all(std::string_view name) const;
  bool contains(std::string_view name) const;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  // The same fields in the same order.
  bool operator==(const HttpHeaders& other) const = default;

 private:
  std::vector<Entry> entries_;
};

// The same fields with every name in ASCII lower case.
HttpHeaders with_lower_case_names(const HttpHeaders& headers);

// The fields ordered by the bytes of their names as spelled (so "Range"
// comes before "content-type"); fields of one name keep their order. The
// object-storage client signs and sends its fields in this order.
std::vector<HttpHeaders::Entry> sorted_by_name(const HttpHeaders& headers);

}  // namespace zib::platform
