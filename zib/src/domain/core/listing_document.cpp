/*
 * Decides from the first visible character whether a listing body is XML or JSON and fills the
 * record through the matching reader. The XML path parses with pugixml, tolerates malformed text
 * after the first element, and passes that element to the record reader. The JSON path goes
 * through read_json_document with the listing's depth limit. Both paths leave their reason in one
 * optional string, from which the final error is built together with the start of the body.
 */
#include "zib/src/domain/core/listing_document.hpp"

#include <optional>
#include <string>

#include <pugixml.hpp>

#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/domain/core/json_document.hpp"
#include "zib/src/domain/core/record_reader.hpp"

namespace zib::jovzib::domain {

namespace {

constexpr std::size_t kBodyCharactersShown = 200;

// Advances past one character; an ill-formed byte counts as one.
void skip_character(std::string_view text, std::size_t& offset) {
  // The decoder moves `offset` itself when it succeeds; the increment steps over a byte it could
  // not decode.
  if (!platform::decode_utf8_scalar(text, offset)) ++offset;
}

// The first character after any Unicode white space is '<'.
bool opens_with_angle_bracket(std::string_view body) {
  std::size_t offset = 0;
  while (offset < body.size()) {
    std::size_t next = offset;
    const auto scalar = platform::decode_utf8_scalar(body, next);
    // An ill-formed byte ends the search as well, and as it cannot be '<' the body is then read as
    // JSON. So is an empty or blank body, which leaves the loop without a match.
    if (!scalar || !platform::is_unicode_whitespace(*scalar)) return body[offset] == '<';
    offset = next;
  }
  return false;
}

pugi::xml_node first_element(const pugi::xml_document& document) {
  pugi::xml_node node = document.first_child();
  while (node && node.type() != pugi::node_element) node = node.next_sibling();
  return node;
}

// Parses the body into `document`. The answer is the first element alone:
// when the text after that element is malformed, the body is read again
// without it, up to the tag where the parser stopped.
pugi::xml_parse_result parse_answer(pugi::xml_document& document, std::string_view body) {
  const pugi::xml_parse_result parsed =
      document.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
  if (parsed || parsed.offset <= 0) return parsed;
  // Finds the tag that holds the error. In "<a/></b>" the parser stops inside the stray closing
  // tag, the search backwards finds its '<' at 4, and the retry sees "<a/>" alone.
  const std::size_t cut = body.rfind('<', static_cast<std::size_t>(parsed.offset));
  if (cut == std::string_view::npos || cut == 0) return parsed;
  pugi::xml_document before;
  const pugi::xml_parse_result retried =
      before.load_buffer(body.data(), cut, pugi::parse_default, pugi::encoding_utf8);
  // If the error lies inside the first element, the shortened text leaves that element unclosed
  // and fails too. The first result is then returned, so the message describes the whole body and
  // not the cut one.
  if (!retried || !first_element(before)) return parsed;
  // Copies the tree, since `before` is destroyed on return while the caller goes on using nodes of
  // `document`.
  document.reset(before);
  return retried;
}

// The reader's failure as "xml: ..." (no position).
std::optional<std::string> read_xml_document(void* record, std::string_view body,
                                             const RecordLayout& layout) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = parse_answer(document, body);
  if (!parsed) return std::string("xml: ") + parsed.description();
  const pugi::xml_node root = first_element(document);
  if (!root) return std::string("xml: no root element");
  if (auto failure = read_xml_record(record, root, layout)) return "xml: " + failure->message;
  return std::nullopt;
}

}  // namespace

// The result is a view into `text` that ends on a character boundary, so it may hold more than
// `count` bytes: one character of "é!" is two bytes. A shorter text comes back whole.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken)
    skip_character(text, offset);
  return text.substr(0, offset);
}

platform::Expected<void, agent::CliError> read_listing_document(void* record, std::string_view body,
                                                                std::string_view operation,
                                                                const RecordLayout& layout) {
  std::optional<std::string> failure;
  if (opens_with_angle_bracket(body)) {
    failure = read_xml_document(record, body, layout);
  } else if (auto status = read_json_document(record, body, layout, kListingMaxDepth); !status) {
    failure = "json: " + status.error().message;
  }
  // Both readers have run by now; an unset `failure` is the only sign of success.
  if (!failure) return {};
  return platform::Unexpected(agent::CliError::unknown(
      "Failed to parse " + std::string(operation) + " response: " + *failure +
      " -- body: " + std::string(first_characters(body, kBodyCharactersShown))));
}

}  // namespace zib::jovzib::domain
