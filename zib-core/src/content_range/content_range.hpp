#pragma once

// Whether a successful GET answer carries the bytes its request asked for.
// A service (or anything between it and us) may answer a Range request with
// another window of the object, or answer a request for the whole object
// with a part of it; written as asked, such bytes corrupt the file. Both
// object sets judge every ranged and whole-object GET answer here before
// they keep its body.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib::handler_common {

// One byte range as a Range header asks it: "bytes=F-L", "bytes=F-" or
// "bytes=-N".
struct AskedRange {
  std::optional<std::uint64_t> first;  // absent for a suffix range
  std::optional<std::uint64_t> last;   // absent for an open end or a suffix
  std::uint64_t suffix = 0;            // the N of "bytes=-N"
};

// Nothing for any other form (several ranges, another unit, bad numbers).
std::optional<AskedRange> parse_range_header(std::string_view value);

// "bytes F-L/T" or "bytes F-L/*", with F <= L and, when T is known, L < T.
struct AnsweredRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::optional<std::uint64_t> total;
};

std::optional<AnsweredRange> parse_content_range(std::string_view value);

struct GetAnswerHead {
  int status = 0;
  std::optional<std::string> content_range;
  std::optional<std::uint64_t> content_length;
};

// The head of an answer from its status and the texts of its Content-Range
// and Content-Length fields, when it has them.
GetAnswerHead get_answer_head(int status, std::optional<std::string> content_range,
                              const std::optional<std::string>& content_length);

// Why a 2xx answer does not carry what was asked, or nothing when it does.
// `asked_range` is the request's Range header, absent when the request asked
// for the whole object. A Range of a form this reader does not know (several
// ranges, say) is not judged. Answers other than 2xx are left to the
// caller's status check.
std::optional<std::string> get_answer_mismatch(const std::optional<std::string>& asked_range,
                                               const GetAnswerHead& answer);

}  // namespace zib::handler_common
