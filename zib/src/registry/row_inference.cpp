#include "zib/src/registry/row_inference.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/handler_texts.hpp"
#include "zib/src/registry/name_helpers.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::registry {
namespace {

constexpr std::size_t kMethodWindow = 512;

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kMethodTokens = {{
    {"Method::GET", "GET"},
    {"Method::HEAD", "HEAD"},
    {"Method::PUT", "PUT"},
    {"Method::POST", "POST"},
    {"Method::DELETE", "DELETE"},
    {"Method::PATCH", "PATCH"},
}};

constexpr std::string_view kBodyContract =
    "Request body is supplied by the documented body/config/source flag; use --dry-run before "
    "execution.";

template <std::size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}


std::string_view verb_of(std::string_view action) { return action.substr(0, action.find('-')); }

agent::RiskLevel infer_risk(std::string_view group, std::string_view action) {
  using agent::RiskLevel;
  const std::string_view verb = verb_of(action);
  if (group == "rb" || group == "rm") return RiskLevel::Critical;
  if (one_of(verb, {"delete", "remove", "rm", "destroy"}) || action == "batch-delete") {
    return RiskLevel::Critical;
  }
  // An ACL change can open a bucket to everyone.
  if (one_of(verb, {"abort", "disable"}) || action == "set-retention" || (group == "acl" && action == "set")) {
    return RiskLevel::High;
  }
  if (one_of(group, {"cp", "mv", "mb", "api", "sync", "config", "restore"})) return RiskLevel::Medium;
  if (one_of(verb, {"set", "put", "copy", "create", "upload", "append", "complete", "restore",
                    "rename", "modify", "open", "close", "link", "fetch"}) ||
      one_of(action, {"form-upload", "create-fetch-task", "create-symlink", "seal-append"})) {
    return RiskLevel::Medium;
  }
  return RiskLevel::Low;
}

bool is_api_name(std::string_view text) {
  if (text.size() <= 2 || !std::isupper(static_cast<unsigned char>(text.front()))) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_';
  });
}

// Every qualifying string literal that follows a quoted occurrence of the
// command in `text`.
void collect_api_names(std::string_view text, std::string_view quoted, std::set<std::string>& names) {
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(quoted, from);
    if (at == std::string_view::npos) return;
    const std::size_t open = text.find('"', at + quoted.size());
    if (open == std::string_view::npos) return;
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return;
    const std::string_view literal = text.substr(open + 1, close - open - 1);
    if (is_api_name(literal)) names.emplace(literal);
    from = close + 1;
  }
}

std::string synthesised_api(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (!joined.empty()) joined += '-';
    joined += words[i];
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('-', start);
    if (end == std::string::npos) end = joined.size();
    pieces.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  const std::string& first = pieces.front();
  std::string verb = first;
  if (one_of(first, {"rm", "abort", "disable", "destroy", "delete", "remove"})) verb = "Delete";
  else if (one_of(first, {"get", "head", "stat", "info", "location"})) verb = "Get";
  else if (one_of(first, {"set", "put", "open", "close", "upload", "restore", "complete"})) verb = "Put";
  else if (first == "list") verb = "List";
  else if (one_of(first, {"copy", "link", "fetch", "create", "append", "rename", "modify"})) verb = "Create";
  std::string name = to_pascal_case(verb);
  if (pieces.size() == 1) {
    name += to_pascal_case(words[1]);
  } else {
    for (std::size_t i = 1; i < pieces.size(); ++i) name += to_pascal_case(pieces[i]);
  }
  return name;
}

std::vector<std::string> infer_apis(const std::vector<std::string>& words, std::string_view quoted) {
  std::set<std::string> names;
  for (std::string_view text : handler_texts()) collect_api_names(text, quoted, names);
  if (names.empty() && words.size() > 2) return {synthesised_api(words)};
  return {names.begin(), names.end()};
}

std::optional<std::string> plane_from_advanced_text(std::string_view quoted) {
  const std::string_view text = advanced_handler_text();
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view before = text.substr(0, at);
  const std::size_t data = before.rfind("dp(");
  const std::size_t control = before.rfind("cp(");
  if (data == std::string_view::npos && control == std::string_view::npos) return std::nullopt;
  if (control == std::string_view::npos) return "data";
  if (data == std::string_view::npos) return "control";
  return data > control ? "data" : "control";
}

std::optional<std::string> infer_endpoint_rule(const CommandTreeGroup& group, std::string_view quoted) {
  if (auto plane = plane_from_advanced_text(quoted)) return plane;
  if (group.category == "core" || group.category == "high_level" || group.category == "bucket_config") {
    return "data";
  }
  if (group.category == "advanced") {
    const bool control = one_of(std::string_view(group.name),
                                {"ap", "cap", "mrap", "control", "dataset", "accelerator"});
    return control ? "control" : "data";
  }
  return std::nullopt;
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::optional<std::string> method_in_window(std::string_view text, std::string_view quoted) {
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view window = text.substr(at);
  if (window.size() > kMethodWindow && !is_continuation_byte(window[kMethodWindow])) {
    window = window.substr(0, kMethodWindow);
  }
  std::size_t best = std::string_view::npos;
  std::string_view method;
  for (const auto& [token, name] : kMethodTokens) {
    const std::size_t found = window.find(token);
    if (found < best) {
      best = found;
      method = name;
    }
  }
  if (best == std::string_view::npos) return std::nullopt;
  return std::string(method);
}

std::optional<std::string> infer_method(const std::vector<std::string>& words, std::string_view quoted) {
  for (std::string_view text : handler_texts()) {
    if (auto method = method_in_window(text, quoted)) return method;
  }
  const std::string& last = words.back();
  if (one_of(last, {"get", "list", "head", "stat", "info", "location"})) return "GET";
  if (one_of(last, {"set", "copy", "upload", "create", "complete"})) return "PUT";
  if (one_of(last, {"abort", "delete", "batch-delete", "delete-tagging"})) return "DELETE";
  return std::nullopt;
}

std::vector<std::string> guards_for(agent::RiskLevel risk) {
  switch (risk) {
    case agent::RiskLevel::High:
    case agent::RiskLevel::Critical:
      return {"destructive execution must be reviewed with --dry-run first",
              "real execution requires explicit confirmation flags when supported"};
    case agent::RiskLevel::Medium:
      return {"mutating execution is previewable with --dry-run"};
    case agent::RiskLevel::Low:
      break;
  }
  return {"read-only or metadata-only command"};
}

}  // namespace

// "StyleName" -> "style-name", "job_id" -> "job-id": an option name.
std::string option_name(std::string_view word) {
  std::string name;
  for (char c : word) {
    if (c == '_') {
      name += '-';
    } else if (std::isupper(static_cast<unsigned char>(c))) {
      if (!name.empty() && name.back() != '-') name += '-';
      name += platform::ascii_lower(c);
    } else {
      name += c;
    }
  }
  return name;
}

// The options an advanced action cannot run without, read from its row of
// the advanced request table: the bucket of a data-plane row, every
// placeholder of its path and every value
// its query takes from an option, and --config when the row sends a body.
// The region is among them: it falls back to the profile's, but a command
// line run under a profile without one fails without --region, and the
// record of a built operation names it required as well.
std::set<std::string> advanced_required_options(std::string_view quoted) {
  std::set<std::string> required;
  const std::string_view text = advanced_handler_text();
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return required;
  // A data-plane row ("dp(") is sent to the bucket's endpoint: it needs the bucket.
  if (at >= 3 && text.substr(at - 3, 3) == "dp(") required.insert("bucket");
  std::string_view row = text.substr(at);
  row = row.substr(0, row.find('\n'));
  if (const std::size_t method = row.find("Method::"); method != std::string_view::npos) {
    const std::size_t open = row.find('"', method);
    const std::size_t close = open == std::string_view::npos ? open : row.find('"', open + 1);
    const std::string_view path =
        close == std::string_view::npos ? std::string_view() : row.substr(open + 1, close - open - 1);
    for (std::size_t brace = path.find('{'); brace != std::string_view::npos; brace = path.find('{', brace + 1)) {
      const std::size_t end = path.find('}', brace);
      if (end == std::string_view::npos) break;
      std::string name = option_name(path.substr(brace + 1, end - brace - 1));
      if (name == "job-i-d") name = "job-id";
      required.insert(std::move(name));
    }
  }
  constexpr std::string_view kSource = "Source::";
  for (std::size_t source = row.find(kSource); source != std::string_view::npos;
       source = row.find(kSource, source + 1)) {
    std::size_t end = source + kSource.size();
    while (end < row.size() && std::isalnum(static_cast<unsigned char>(row[end]))) ++end;
    std::string name = option_name(row.substr(source + kSource.size(), end - source - kSource.size()));
    required.insert(std::move(name));
  }
  if (row.find(", true)") != std::string_view::npos) required.insert("config");
  return required;
}

// The options a command needs that its command line leaves optional, as its
// group's tables know them: an advanced action's path, query and body, the
// --config body of a bucket configuration's set or create (the ACL, which
// may come as headers instead, excepted), and the --bucket and --key of an
// object action that takes no target URI.
std::set<std::string> table_required_options(const CommandTreeGroup& group, std::string_view group_word,
                                             std::string_view action, std::string_view quoted,
                                             const CommandTreeEntry& entry) {
  if (group.category == "advanced") return advanced_required_options(quoted);
  std::set<std::string> required;
  const bool takes_config = std::any_of(entry.parameters.begin(), entry.parameters.end(),
                                        [](const CommandTreeArg& arg) { return arg.name == "config"; });
  if (group.category == "bucket_config" && takes_config && group_word != "acl" &&
      one_of(verb_of(action), {"set", "create"})) {
    required.insert("config");
  }
  // An object action without a positional target names its object by
  // --bucket and --key alone.
  const auto declares = [&](std::string_view name) {
    return std::any_of(entry.parameters.begin(), entry.parameters.end(),
                       [&](const CommandTreeArg& arg) { return arg.long_name == name; });
  };
  const bool positional = std::any_of(entry.parameters.begin(), entry.parameters.end(),
                                      [](const CommandTreeArg& arg) { return arg.positional; });
  if (group_word == "object" && !positional && declares("bucket") && declares("key")) {
    required.insert({"bucket", "key"});
  }
  return required;
}

std::optional<CapabilityRow> infer_capability_row(const CommandTreeEntry& entry,
                                                  bool with_parameters) {
  const std::vector<std::string> words = command_path_words(entry.command);
  if (words.size() < 2) return std::nullopt;
  const std::optional<CommandTreeGroup> group = find_command_group(words[1]);
  if (!group) return std::nullopt;

  const std::string& group_word = words[1];
  const std::string& action = words.size() > 2 ? words.back() : group_word;
  const std::string quoted = "\"" + entry.command + "\"";
  const std::optional<std::string> method = infer_method(words, quoted);
  agent::RiskLevel risk = infer_risk(group_word, action);
  // A request that deletes on the service is destructive whatever its
  // action is called ("unbind-bucket", "unbind-accelerator").
  if (method == "DELETE" && (risk == agent::RiskLevel::Low || risk == agent::RiskLevel::Medium)) {
    risk = agent::RiskLevel::High;
  }

  CapabilityRow row;
  row.command = entry.command;
  row.group = group_word;
  row.layer = std::string(command_layer_name(group->layer));
  row.description = entry.description;
  row.risk_level = std::string(agent::risk_level_name(risk));
  row.destructive = agent::is_destructive_risk(risk);
  row.apis = infer_apis(words, quoted);
  row.endpoint_rule = infer_endpoint_rule(*group, quoted);
  row.method = method;
  row.supports_describe = entry.supports_describe;
  row.supports_dry_run = true;
  row.supports_force = std::any_of(entry.parameters.begin(), entry.parameters.end(), [](const auto& arg) {
    return arg.name == "force" || arg.long_name == "force";
  });
  row.supports_pipe = one_of(std::string_view(entry.command),
                             {"jov-zib cp", "jov-zib cat", "jov-zib object upload", "jov-zib object download"});
  row.supports_output_formats = {"json", "xml", "yaml", "csv", "table", "markdown"};
  if (with_parameters) {
    std::vector<CapabilityParameter> parameters;
    const std::set<std::string> needed = table_required_options(*group, group_word, action, quoted, entry);
    for (const CommandTreeArg& arg : entry.parameters) {
      const std::string name = arg.long_name.value_or(arg.name);
      parameters.push_back({name, arg.positional ? "path" : "flag", arg.required || needed.contains(name),
                            arg.description});
    }
    row.parameters = std::move(parameters);
  }
  const bool has_body = std::any_of(entry.parameters.begin(), entry.parameters.end(), [](const auto& arg) {
    return one_of(std::string_view(arg.name), {"request", "config", "source", "body"});
  });
  if (has_body) row.body_contract = std::string(kBodyContract);
  row.consistency_guards = guards_for(risk);
  row.examples = {public_zib_command(entry.command) + " --describe"};
  row.related_commands = {"jov-zib capabilities --view full", entry.command + " --dry-run"};
  return row;
}

}  // namespace zib::jovzib::registry
