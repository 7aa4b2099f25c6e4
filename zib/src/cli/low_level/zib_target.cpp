#include "zib/src/cli/low_level/zib_target.hpp"

#include "platform/text/whitespace.hpp"

namespace zib::jovzib {

platform::Expected<ZibUri, TargetFault> read_zib_target(std::string_view text, TargetRule rule) {
  if (rule.trim_blanks) text = platform::trim_unicode_whitespace(text);
  if (!text.starts_with(kZibScheme)) return platform::Unexpected(TargetFault::NotZibUri);
  std::string_view rest = text.substr(kZibScheme.size());
  while (rule.skip_repeated_scheme && rest.starts_with(kZibScheme)) rest.remove_prefix(kZibScheme.size());
  const std::size_t slash = rest.find('/');
  const std::string_view bucket = rest.substr(0, slash);
  const std::string_view key = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  if (bucket.empty()) return platform::Unexpected(TargetFault::MissingBucket);
  if (key.empty()) {
    if (rule.key == KeyRule::Required) return platform::Unexpected(TargetFault::MissingKey);
    return ZibUri{std::string(bucket), std::nullopt};
  }
  if (rule.key == KeyRule::Refused) return platform::Unexpected(TargetFault::KeyGiven);
  return ZibUri{std::string(bucket), std::string(key)};
}

std::string target_fault_message(TargetFault fault, const TargetMessages& messages,
                                 std::string_view typed) {
  std::string_view format = messages.not_zib_uri;
  if (fault == TargetFault::MissingBucket) format = messages.missing_bucket;
  if (fault == TargetFault::MissingKey) format = messages.missing_key;
  if (fault == TargetFault::KeyGiven) format = messages.key_given;
  std::string message(format);
  if (const auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, typed);
  return message;
}

platform::Expected<std::string_view, BucketNameFault> read_bucket_name(std::string_view text,
                                                                      bool trim_blanks) {
  if (trim_blanks) text = platform::trim_unicode_whitespace(text);
  if (platform::is_blank(text)) return platform::Unexpected(BucketNameFault::Blank);
  if (text.starts_with(kZibScheme)) return platform::Unexpected(BucketNameFault::ZibUri);
  if (text.find('/') != std::string_view::npos) return platform::Unexpected(BucketNameFault::HoldsSlash);
  return text;
}

}  // namespace zib::jovzib
