#include "kelmor/src/domain/types/record_binding.hpp"

#include <limits>

namespace zib::kelmor::domain {
namespace {

platform::Unexpected<NodeError> out_of_range(const JsonNode& node, std::string_view expected) {
  return platform::Unexpected(NodeError{"invalid value: " + describe_node(node) + ", expected " + std::string(expected),
                                        platform::failure_offset(node, kDriveBinding)});
}

}  // namespace

platform::FieldNeed field_need(Absence absence) {
  switch (absence) {
    case Absence::Default: return platform::FieldNeed::Defaulted;
    case Absence::Required: return platform::FieldNeed::Required;
    case Absence::Optional: return platform::FieldNeed::ArrayOnly;
  }
  return platform::FieldNeed::Defaulted;
}

NodeError invalid_type(const JsonNode& node, std::string_view expected) {
  return platform::invalid_type_failure(node, expected, kDriveBinding);
}

BindStatus read_text(const JsonNode& node, std::string& out) {
  if (node.kind != JsonNode::Kind::String) return platform::Unexpected(invalid_type(node, "a string"));
  out = node.text;
  return {};
}

BindStatus read_optional_text(const JsonNode& node, std::optional<std::string>& out) {
  if (node.kind == JsonNode::Kind::Null) {
    out.reset();
    return {};
  }
  if (node.kind != JsonNode::Kind::String) return platform::Unexpected(invalid_type(node, "a string"));
  out = node.text;
  return {};
}

BindStatus read_bool(const JsonNode& node, bool& out) {
  if (node.kind != JsonNode::Kind::Boolean) return platform::Unexpected(invalid_type(node, "a boolean"));
  out = node.boolean;
  return {};
}

BindStatus read_i64(const JsonNode& node, std::int64_t& out) {
  if (node.kind == JsonNode::Kind::Negative) {
    out = node.negative;
    return {};
  }
  if (node.kind == JsonNode::Kind::Unsigned) {
    if (node.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return out_of_range(node, "i64");
    }
    out = static_cast<std::int64_t>(node.unsigned_value);
    return {};
  }
  return platform::Unexpected(invalid_type(node, "i64"));
}

BindStatus read_byte_count(const JsonNode& node, std::int64_t& out) {
  const bool outside = node.kind == JsonNode::Kind::Negative ||
                       (node.kind == JsonNode::Kind::Unsigned &&
                        node.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  if (outside) return out_of_range(node, "a byte count from 0 to 2^63-1");
  return read_i64(node, out);
}

BindStatus read_u64(const JsonNode& node, std::uint64_t& out) {
  if (node.kind == JsonNode::Kind::Unsigned) {
    out = node.unsigned_value;
    return {};
  }
  if (node.kind == JsonNode::Kind::Negative) return out_of_range(node, "u64");
  return platform::Unexpected(invalid_type(node, "u64"));
}

BindStatus read_i32(const JsonNode& node, std::int32_t& out) {
  std::int64_t wide = 0;
  if (node.kind == JsonNode::Kind::Negative) {
    wide = node.negative;
  } else if (node.kind == JsonNode::Kind::Unsigned) {
    if (node.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return out_of_range(node, "i32");
    }
    wide = static_cast<std::int64_t>(node.unsigned_value);
  } else {
    return platform::Unexpected(invalid_type(node, "i32"));
  }
  if (wide < std::numeric_limits<std::int32_t>::min()) return out_of_range(node, "i32");
  out = static_cast<std::int32_t>(wide);
  return {};
}

BindStatus read_optional_u64(const JsonNode& node, std::optional<std::uint64_t>& out) {
  if (node.kind == JsonNode::Kind::Null) {
    out.reset();
    return {};
  }
  std::uint64_t value = 0;
  if (auto st = read_u64(node, value); !st) return st;
  out = value;
  return {};
}

BindStatus read_meta_map(const JsonNode& node, std::map<std::string, std::string>& out) {
  if (node.kind == JsonNode::Kind::Null) {
    out.clear();
    return {};
  }
  if (node.kind != JsonNode::Kind::Object) return platform::Unexpected(invalid_type(node, "a map"));
  std::map<std::string, std::string> map;
  for (const auto& [key, key_end, value] : node.members) {
    if (value.kind != JsonNode::Kind::String) return platform::Unexpected(invalid_type(value, "a string"));
    map[key] = value.text;
  }
  out = std::move(map);
  return {};
}

}  // namespace zib::kelmor::domain
