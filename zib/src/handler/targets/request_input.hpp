#pragma once

// How the low-level commands read their targets, query flags, metadata and
// bodies from the command line: "zib://bucket/key" or --bucket/--key,
// inline JSON or a file, a body from a file, standard input or inline.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

// Name to value, in byte order of the names; an empty value is a bare flag.
using QueryMap = std::map<std::string, std::string>;

struct ObjectTarget {
  std::string bucket;
  std::string key;
  bool operator==(const ObjectTarget&) const = default;
};

inline constexpr std::string_view kFilePrefix = "file://";

// Pairs without a value are skipped; a later name replaces an earlier one.
QueryMap build_query(const std::vector<std::pair<std::string, std::optional<std::string>>>& pairs);
// "k=v&k2=v2" as a JSON object of strings; keys and values trimmed, empty
// pieces and empty keys dropped, no percent-decoding.
nlohmann::json parse_kv_pairs(std::string_view text);

// "-" is all of `stdin_stream`; an existing path (after "file://") is read
// whole; anything else is the text's own bytes.
platform::Expected<std::string, agent::CliError> read_body_input(std::string_view text,
                                                                 std::istream& stdin_stream);
// A file's content or the text itself, parsed as JSON. "file://PATH"
// always names a file; when it cannot be read, that is the error.
platform::Expected<nlohmann::json, agent::CliError> read_json_input(std::string_view text);

platform::Expected<std::string, agent::CliError> validate_bucket_flag_target(
    std::string_view value);
platform::Expected<ObjectTarget, agent::CliError> parse_object_target(
    const std::optional<std::string>& uri, const std::optional<std::string>& bucket,
    const std::optional<std::string>& key);

}  // namespace zib::jovzib::handler
