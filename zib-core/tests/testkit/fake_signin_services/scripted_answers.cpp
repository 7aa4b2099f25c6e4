/*
 * Holds the queue through which tests override a fake's next answers, and the decoding and JSON
 * helpers its computed answers are built with. Fixed responses are wrapped as handlers, so one
 * queue keeps both kinds in the order they were pushed. A fake calls next() for each request and
 * computes its own answer when it gets nothing back.
 */
#include "testkit/fake_signin_services/scripted_answers.hpp"

#include <nlohmann/json.hpp>

namespace zib::testkit {

namespace {

// Returns -1 for a character that is not a hex digit, which decode_component treats as a broken
// escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decode_component(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must lie inside the text: "%4" fails since 0 + 2 reaches its size of 2, while
      // "%2F" passes and gives 2 * 16 + 15 = 47, a slash.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void ScriptedAnswers::push(std::vector<FakeResponse> answers) {
  // One lock spans the whole batch, so a concurrent push cannot land between its answers.
  std::lock_guard lock(mutex_);
  for (auto& answer : answers) {
    queue_.push_back([answer = std::move(answer)](const RecordedRequest&) { return answer; });
  }
}

void ScriptedAnswers::push(FakeHandler handler) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(handler));
}

std::optional<FakeResponse> ScriptedAnswers::next(const RecordedRequest& request) {
  // The handler is moved out under the lock but run after its release, so it may push further
  // answers without deadlocking.
  FakeHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    handler = std::move(queue_.front());
    queue_.pop_front();
  }
  return handler(request);
}

std::optional<std::vector<std::pair<std::string, std::string>>> decode_form_body(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // An empty body has no pairs; the loop would otherwise report one with an empty name and value.
  if (body.empty()) return pairs;
  std::size_t start = 0;
  while (start <= body.size()) {
    const auto end = body.find('&', start);
    const std::string_view pair_text = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Splitting comes before decoding, so "a=b%26c" stays one pair with the value "b&c". Without
    // "=", the whole text is the name and the value is empty.
    const auto equals = pair_text.find('=');
    auto name = decode_component(pair_text.substr(0, equals));
    auto value = decode_component(equals == std::string_view::npos ? std::string_view() : pair_text.substr(equals + 1));
    if (!name || !value) return std::nullopt;
    pairs.emplace_back(std::move(*name), std::move(*value));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pairs;
}

// The first of several equal names wins. Unlike query_param, this tells an absent name from an
// empty value.
std::optional<std::string> form_value(const std::vector<std::pair<std::string, std::string>>& pairs,
                                      std::string_view name) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string query_param(const RecordedRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.params) {
    if (key == name) return value;
  }
  return {};
}

FakeResponse json_answer(int status, std::string body) {
  FakeResponse response;
  response.status = status;
  response.headers = {{"Content-Type", "application/json"}};
  response.body = std::move(body);
  return response;
}

FakeResponse envelope_error_answer(int status, const std::string& code, const std::string& message,
                                   const std::string& request_id) {
  nlohmann::ordered_json body;
  body["ResponseMetadata"]["RequestId"] = request_id;
  body["ResponseMetadata"]["Error"]["Code"] = code;
  body["ResponseMetadata"]["Error"]["Message"] = message;
  return json_answer(status, body.dump());
}

FakeResponse oauth_error_answer(int status, const std::string& error, const std::string& description) {
  nlohmann::ordered_json body;
  body["error"] = error;
  body["error_description"] = description;
  return json_answer(status, body.dump());
}

}  // namespace zib::testkit
