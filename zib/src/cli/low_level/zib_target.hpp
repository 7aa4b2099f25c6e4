#pragma once

// The one reader of object-storage targets: "zib://bucket[/key]" texts and
// bare --bucket names. Commands differ only in the rule they read with
// (whether a key is required, allowed or refused, whether blanks around the
// text are dropped, whether repeated schemes are skipped) and in the
// messages they give for each fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"

namespace zib::jovzib {

inline constexpr std::string_view kZibScheme = "zib://";

struct ZibUri {
  std::string bucket;              // never empty
  std::optional<std::string> key;  // never empty when present

  bool operator==(const ZibUri&) const = default;
};

enum class KeyRule : std::uint8_t {
  Optional,  // "zib://b", "zib://b/" and "zib://b/k" are all read
  Required,  // a bucket alone is a fault
  Refused,   // anything after "zib://b/" is a fault
};

struct TargetRule {
  KeyRule key = KeyRule::Optional;
  bool trim_blanks = false;           // Unicode white space around the text is dropped first
  bool skip_repeated_scheme = false;  // "zib://zib://b/k" reads as "zib://b/k"
};

enum class TargetFault : std::uint8_t { NotZibUri, MissingBucket, MissingKey, KeyGiven };

// The rest after the scheme is split at its first "/": bucket before, key
// after (further "/" stay in the key); an empty key counts as none. Bucket
// and key are kept as written, blanks included.
platform::Expected<ZibUri, TargetFault> read_zib_target(std::string_view text, TargetRule rule);

// One message per fault; "{}" stands for the text as typed.
struct TargetMessages {
  std::string_view not_zib_uri;
  std::string_view missing_bucket;
  std::string_view missing_key;
  std::string_view key_given;
};
std::string target_fault_message(TargetFault fault, const TargetMessages& messages,
                                 std::string_view typed);

enum class BucketNameFault : std::uint8_t { Blank, ZibUri, HoldsSlash };

// A bare --bucket name: not blank (Unicode white space), not a "zib://"
// text, no "/". The name is returned as given, or trimmed with
// `trim_blanks`.
platform::Expected<std::string_view, BucketNameFault> read_bucket_name(std::string_view text,
                                                                      bool trim_blanks);

}  // namespace zib::jovzib
