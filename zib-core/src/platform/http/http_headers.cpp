/*
 * Keeps header fields in one vector and answers each lookup by scanning it, so repeated names and
 * their order survive. Replacing is a removal followed by an append.
 */
#include "platform/http/http_headers.hpp"

#include <algorithm>

#include "platform/text/ascii_case.hpp"

namespace zib::platform {

bool header_name_equals(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) : entries_(entries) {}

void HttpHeaders::add(std::string name, std::string value) {
  entries_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(std::string name, std::string value) {
  // Runs before name is moved from, as the removal still compares against it.
  remove(name);
  add(std::move(name), std::move(value));
}

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(entries_, [name](const Entry& entry) { return header_name_equals(entry.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  for (const auto& [field, value] : entries_) {
    if (header_name_equals(field, name)) return value;
  }
  // A field present with an empty value gives an empty string instead, so contains() is true for
  // it.
  return std::nullopt;
}

std::vector<std::string> HttpHeaders::get_all(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [field, value] : entries_) {
    if (header_name_equals(field, name)) values.push_back(value);
  }
  return values;
}

bool HttpHeaders::contains(std::string_view name) const { return get(name).has_value(); }

HttpHeaders with_lower_case_names(const HttpHeaders& headers) {
  HttpHeaders lowered;
  // Added, not set, so fields whose names differ only in case all stay.
  for (const auto& [name, value] : headers.entries()) lowered.add(ascii_lower(name), value);
  return lowered;
}

std::vector<HttpHeaders::Entry> sorted_by_name(const HttpHeaders& headers) {
  std::vector<HttpHeaders::Entry> sorted = headers.entries();
  // Case counts here, unlike in lookups: b, a, B sorts to B, a, b.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const HttpHeaders::Entry& a, const HttpHeaders::Entry& b) { return a.first < b.first; });
  return sorted;
}

}  // namespace zib::platform
