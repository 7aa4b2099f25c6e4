#include "zib/src/handler/advanced/request_builder.hpp"

#include <utility>

#include "agent/destructive_risk.hpp"
#include "platform/text/percent_encoding.hpp"
#include "zib/src/handler/advanced/body_fixes.hpp"

namespace zib::jovzib::advanced {
namespace {

using agent::CliError;
using agent::ParameterLocation;
using platform::Unexpected;

std::string_view option_id(Source source) {
  switch (source) {
    case Source::Name:
      return "name";
    case Source::Bucket:
      return "bucket";
    case Source::Id:
      return "id";
    case Source::StyleName:
      return "style_name";
    case Source::JobId:
      return "job_id";
    case Source::Alias:
      return "alias";
    case Source::Accelerator:
      return "accelerator";
    case Source::AcceleratorId:
      return "accelerator_id";
    case Source::BucketName:
      return "bucket_name";
    case Source::Domain:
      return "domain";
    case Source::Az:
      return "az";
    case Source::Region:
      return "region";
    case Source::ResourceTrn:
      return "resource_trn";
    case Source::TagKeys:
      return "tag_keys";
    case Source::Tag:
      return "tag";
    case Source::ObjectSetName:
      return "object_set_name";
    case Source::Object:
      return "object";
  }
  return "name";
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

Result<std::string> path_segment(Source source, std::string value) {
  if (value.empty() || value == "." || value == "..") {
    return Unexpected(CliError::validation(std::string(source_report_name(source)) +
                                           " must name a path segment, not `" + value + "`"));
  }
  return platform::percent_encode(value, platform::kUriComponent);
}

std::optional<std::string> first_of(const GenericArgs& args,
                                    std::initializer_list<std::string_view> ids) {
  for (std::string_view id : ids) {
    if (auto value = args.text(id)) return value;
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> source_value(Source source, const GenericArgs& args,
                                 const std::optional<std::string>& region_fallback) {
  std::optional<std::string> value = args.text(option_id(source));
  if (!value && source == Source::JobId) value = args.text("id");
  if (!value && source == Source::Region) value = region_fallback;
  if (!value) {
    return Unexpected(
        CliError::validation("missing required " + std::string(source_report_name(source))));
  }
  return std::move(*value);
}

namespace {

// The template with every placeholder filled. Each value is percent-encoded
// as one path segment, so no value can add segments, a query or a fragment;
// an empty value, "." and ".." are refused.
Result<std::string> fill_path(std::string_view path, const GenericArgs& args,
                              const std::optional<std::string>& region_fallback) {
  std::string filled(path);
  for (const PathPlaceholder& placeholder : path_placeholders()) {
    if (filled.find(placeholder.text) == std::string::npos) continue;
    auto value = source_value(placeholder.source, args, region_fallback);
    if (!value) return Unexpected(std::move(value.error()));
    auto segment = path_segment(placeholder.source, std::move(*value));
    if (!segment) return Unexpected(std::move(segment.error()));
    replace_all(filled, placeholder.text, *segment);
  }
  return filled;
}

// Adds "k=v" pairs (split at the first "=") to `map`, replacing present keys.
Result<void> append_kv_pairs(std::map<std::string, std::string>& map,
                             const std::vector<std::string>& pairs, std::string_view flag) {
  for (const std::string& pair : pairs) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      return Unexpected(CliError::validation(std::string(flag) + " expects k=v, got '" + pair + "'"));
    }
    map.insert_or_assign(pair.substr(0, equals), pair.substr(equals + 1));
  }
  return {};
}

}  // namespace

std::vector<agent::CommandParameter> parameters(const AdvancedAction& row) {
  std::vector<agent::CommandParameter> out;
  for (const PathPlaceholder& placeholder : path_placeholders()) {
    if (row.path.find(placeholder.text) == std::string_view::npos) continue;
    out.push_back(agent::parameter(std::string(placeholder.parameter), ParameterLocation::Path, true,
                                   placeholder.source == Source::Bucket
                                       ? "Bucket name"
                                       : "Documented path parameter"));
  }
  for (const AdvancedQueryItem& item : row.query) {
    switch (item.form) {
      case AdvancedQueryItem::Form::Flag:
        out.push_back(agent::parameter(std::string(item.name), ParameterLocation::Query, true,
                                       "Fixed operation query flag"));
        break;
      case AdvancedQueryItem::Form::Param:
        out.push_back(agent::parameter(std::string(item.name), ParameterLocation::Query, true,
                                       "Documented query parameter"));
        break;
      case AdvancedQueryItem::Form::Key:
        out.push_back(agent::parameter("object-set-name", ParameterLocation::Query, true,
                                       "Object set name as query key"));
        break;
    }
  }
  if (row.has_body) {
    out.push_back(agent::parameter("config", ParameterLocation::Body, true, "JSON body via --config"));
    out.push_back(agent::parameter("Content-MD5", ParameterLocation::Header, false, "Body MD5 header"));
  }
  // A destructive action runs only with --force: its describe names it.
  if (agent::is_destructive_risk(row.risk)) {
    out.push_back(agent::parameter("force", ParameterLocation::Flag, false,
                                   "Confirm destructive Advanced operation before execution"));
  }
  return out;
}

namespace {

// Builds the operation of `row` in `group`; `region_fallback` stands in for
// a missing --region.
Result<AdvancedOperation> build_operation(const AdvancedGroup& group, const AdvancedAction& row,
                                          const GenericArgs& args,
                                          const std::optional<std::string>& region_fallback) {
  AdvancedOperation op;
  op.row = row;
  op.command = advanced_command_label(group, row);

  auto path = fill_path(row.path, args, region_fallback);
  if (!path) return Unexpected(std::move(path.error()));
  op.path = std::move(*path);

  const std::optional<std::string> job_type = args.text("job_type");
  for (const AdvancedQueryItem& item : row.query) {
    if (item.form == AdvancedQueryItem::Form::Flag) {
      // A job type given on the command line fills the fixed job_type item.
      const bool job_type_item = item.name == "job_type" && job_type;
      op.query.insert_or_assign(std::string(item.name), job_type_item ? *job_type : std::string());
      continue;
    }
    auto value = source_value(item.source, args, region_fallback);
    if (!value) return Unexpected(std::move(value.error()));
    if (item.form == AdvancedQueryItem::Form::Param) {
      op.query.insert_or_assign(std::string(item.name), std::move(*value));
    } else {
      op.query.insert_or_assign(std::move(*value), std::string());
    }
  }
  if (auto added = append_kv_pairs(op.query, args.texts("query"), "--query"); !added) {
    return Unexpected(std::move(added.error()));
  }

  if (auto md5 = args.text("content_md5")) op.headers.insert_or_assign("Content-MD5", *md5);
  if (auto added = append_kv_pairs(op.headers, args.texts("header"), "--header"); !added) {
    return Unexpected(std::move(added.error()));
  }

  if (row.has_body) {
    if (auto config = args.text("config")) {
      auto body = advanced_body(row, args, region_fallback, *config);
      if (!body) return Unexpected(std::move(body.error()));
      op.body = std::move(*body);
    }
  }

  if (row.api == "PutDataProcessTemplate" && op.body) {
    const std::string tag = data_process_template_tag(*op.body);
    auto existing = op.query.find("tag");
    if (existing == op.query.end()) {
      op.query.emplace("tag", tag);
    } else if (existing->second != tag) {
      return Unexpected(CliError::validation(op.command + " --query tag=" + existing->second +
                                             " conflicts with body Tag=" + tag));
    }
  }

  if (row.endpoint == EndpointKind::DataPlane) {
    auto bucket = source_value(Source::Bucket, args, region_fallback);
    if (!bucket) return Unexpected(std::move(bucket.error()));
    op.bucket = std::move(*bucket);
  }

  // The guard names the resource itself, never a template that would match
  // any confirmation.
  op.target = first_of(args, {"bucket", "name", "id"}).value_or(op.path);
  op.parameters = parameters(row);
  op.risk = row.risk;
  op.destructive = agent::is_destructive_risk(row.risk);
  op.force = args.flag("force");
  return op;
}

}  // namespace

Result<AdvancedOperation> advanced_operation(const AdvancedGroup& group, std::string_view action,
                                             const GenericArgs& args,
                                             const std::optional<std::string>& region_fallback) {
  const AdvancedAction* row = find_advanced_action(group, action);
  if (row == nullptr) {
    return platform::Unexpected(agent::CliError::validation(
        "unknown subcommand `" + std::string(action) + "` of `" + advanced_group_label(group) + "`"));
  }
  return build_operation(group, *row, args, region_fallback);
}

}  // namespace zib::jovzib::advanced
