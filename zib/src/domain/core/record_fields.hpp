#pragma once

// Building record layouts from member pointers. A record type makes itself
// readable by declaring, in its own namespace,
//
//   const RecordLayout& record_layout(std::type_identity<Record>);
//
// whose fields are made with `field(&Record::member, {"Name", "alias"})`.
// The member's type chooses how the value is read: std::string, bool,
// std::uint32_t, std::uint64_t, another readable record, std::optional of
// any of these (JSON null and a missing element leave it empty), or
// std::vector of a readable record (a list).

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "zib/src/domain/core/field_values.hpp"
#include "zib/src/domain/core/json_tree.hpp"
#include "zib/src/domain/core/record_layout.hpp"
#include "zib/src/domain/core/record_reader.hpp"

namespace zib::jovzib::domain {

template <typename T>
concept ReadableRecord = requires {
  { record_layout(std::type_identity<T>{}) } -> std::same_as<const RecordLayout&>;
};

template <typename T>
struct FieldValue;

template <>
struct FieldValue<std::string> {
  static ReadStatus json(std::string& out, const JsonNode& node) { return read_json_text(out, node); }
  static ReadStatus xml(std::string& out, const pugi::xml_node& e) { return read_xml_text(out, e); }
};

template <>
struct FieldValue<bool> {
  static ReadStatus json(bool& out, const JsonNode& node) { return read_json_boolean(out, node); }
  static ReadStatus xml(bool& out, const pugi::xml_node& e) { return read_xml_boolean(out, e); }
};

template <std::unsigned_integral N>
  requires(std::same_as<N, std::uint32_t> || std::same_as<N, std::uint64_t>)
struct FieldValue<N> {
  static constexpr UnsignedType kType = sizeof(N) == 4 ? kU32 : kU64;
  static ReadStatus json(N& out, const JsonNode& node) {
    std::uint64_t value = 0;
    if (auto failure = read_json_unsigned(value, node, kType)) return failure;
    out = static_cast<N>(value);
    return std::nullopt;
  }
  static ReadStatus xml(N& out, const pugi::xml_node& e) {
    std::uint64_t value = 0;
    if (auto failure = read_xml_unsigned(value, e, kType)) return failure;
    out = static_cast<N>(value);
    return std::nullopt;
  }
};

template <ReadableRecord R>
struct FieldValue<R> {
  static ReadStatus json(R& out, const JsonNode& node) {
    return read_json_record(&out, node, record_layout(std::type_identity<R>{}));
  }
  static ReadStatus xml(R& out, const pugi::xml_node& e) {
    return read_xml_record(&out, e, record_layout(std::type_identity<R>{}));
  }
};

template <typename T>
struct FieldValue<std::optional<T>> {
  static ReadStatus json(std::optional<T>& out, const JsonNode& node) {
    if (node.kind == JsonNode::Kind::Null) {
      out.reset();
      return std::nullopt;
    }
    return read_into(out, [&](T& value) { return FieldValue<T>::json(value, node); });
  }
  static ReadStatus xml(std::optional<T>& out, const pugi::xml_node& e) {
    return read_into(out, [&](T& value) { return FieldValue<T>::xml(value, e); });
  }

 private:
  template <typename Read>
  static ReadStatus read_into(std::optional<T>& out, Read read) {
    T value{};
    if (auto failure = read(value)) return failure;
    out = std::move(value);
    return std::nullopt;
  }
};

// A list: the whole JSON array at once, or one XML entry element per call.
template <ReadableRecord R>
struct FieldValue<std::vector<R>> {
  static ReadStatus json(std::vector<R>& out, const JsonNode& node) {
    if (node.kind != JsonNode::Kind::Array) return json_type_failure(node, "a sequence");
    out.clear();
    for (const JsonNode& item : node.items) {
      if (auto failure = FieldValue<R>::json(out.emplace_back(), item)) return failure;
    }
    return std::nullopt;
  }
  static ReadStatus xml(std::vector<R>& out, const pugi::xml_node& e) {
    return FieldValue<R>::xml(out.emplace_back(), e);
  }
};

template <typename T>
inline constexpr bool kIsList = false;
template <typename T>
inline constexpr bool kIsList<std::vector<T>> = true;

// One field of Record's layout, read into `member` from any of `names`.
template <typename Record, typename Member>
FieldLayout field(Member Record::*member, std::initializer_list<std::string_view> names,
                  Need need = Need::Defaulted) {
  FieldLayout layout;
  layout.names = names;
  layout.need = need;
  if constexpr (kIsList<Member>) {
    layout.list = true;
    layout.entry_type =
        "struct " + record_layout(std::type_identity<typename Member::value_type>{}).name;
  }
  layout.read_json = [member](void* record, const JsonNode& node) {
    return FieldValue<Member>::json(static_cast<Record*>(record)->*member, node);
  };
  layout.read_xml = [member](void* record, const pugi::xml_node& element) {
    return FieldValue<Member>::xml(static_cast<Record*>(record)->*member, element);
  };
  return layout;
}

}  // namespace zib::jovzib::domain
