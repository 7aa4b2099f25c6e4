#pragma once

// What the sign-in fakes share: a queue of canned answers that take the
// place of the next requests' computed ones, form-body decoding, and JSON
// answers.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

class ScriptedAnswers {
 public:
  // The next answers.size() requests get these answers in order.
  void push(std::vector<FakeResponse> answers);
  // The next request is answered by `handler` (which may, say, change files
  // the client reads next).
  void push(FakeHandler handler);
  std::optional<FakeResponse> next(const RecordedRequest& request);

 private:
  std::mutex mutex_;
  std::deque<FakeHandler> queue_;
};

// An application/x-www-form-urlencoded text as (name, value) pairs in order
// ("+" is a blank); nothing when an escape is broken.
std::optional<std::vector<std::pair<std::string, std::string>>> decode_form_body(std::string_view body);

// The value of `name` in decoded pairs.
std::optional<std::string> form_value(const std::vector<std::pair<std::string, std::string>>& pairs,
                                      std::string_view name);

// The decoded query parameter `name`; empty when absent.
std::string query_param(const RecordedRequest& request, std::string_view name);

FakeResponse json_answer(int status, std::string body);

// The error envelope of the platform's identity services (the token
// service and the SSO portal): ResponseMetadata with RequestId and Error.
FakeResponse envelope_error_answer(int status, const std::string& code, const std::string& message,
                                   const std::string& request_id);

// The OAuth 2.0 error answer of a token endpoint.
FakeResponse oauth_error_answer(int status, const std::string& error, const std::string& description);

}  // namespace zib::testkit
