/*
 * Reads the --config body of an advanced action and, for five APIs, checks and adjusts it before
 * it is sent. The API name of the row picks the fix. Each fix parses the text into a JSON object,
 * validates or rewrites a few fields and serializes the result, while a body of another API is
 * returned as it was read. Failures come back as validation errors that start with the command's
 * label, so the user sees which command refused the body.
 */
#include "zib/src/handler/advanced/body_fixes.hpp"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_input.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::advanced {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

// These labels open the error messages of the fixes, one for each command whose body is checked.
constexpr handler::RegistryCommandLabel kAcceleratorCreate{"accelerator create"};
constexpr handler::RegistryCommandLabel kApCreate{"ap create"};
constexpr handler::RegistryCommandLabel kSeparator{"data-process set-image-style-separator"};
constexpr handler::RegistryCommandLabel kTemplate{"data-process set-template"};
constexpr handler::RegistryCommandLabel kDatasetCreate{"dataset create"};

CliError body_error(std::string_view command, std::string_view rest) {
  return CliError::validation(std::string(command) + std::string(rest));
}

// Trims and lowers for comparison, so ` VPC ` becomes `vpc`. Only ASCII letters change case.
std::string ascii_lower_trimmed(std::string_view text) {
  return platform::ascii_lower(platform::trim_unicode_whitespace(text));
}

// Reconciles one field of the body with the value resolved from the command line or profile. An
// equal string is left alone and a different string is an error, so neither source silently wins
// over the other. A field that is missing or is not a string is set to `value`. The error names
// accelerator create, so another command needs its own label before it can use this helper.
Result<void> insert_or_validate_json_string(json& object, std::string_view field,
                                            const std::string& value) {
  const std::string name(field);
  auto found = object.find(name);
  if (found != object.end() && found->is_string()) {
    const std::string& existing = found->get_ref<const std::string&>();
    if (existing == value) return {};
    return Unexpected(body_error(kAcceleratorCreate, " has conflicting " + name + ": --config uses `" +
                                                         existing + "` but CLI/profile resolves `" +
                                                         value + "`"));
  }
  object[name] = value;
  return {};
}

// A missing field fails only when `required` is set. An empty array passes, since there is no
// element to refuse.
Result<void> validate_string_array_field(const json& object, std::string_view field, bool required,
                                         std::string_view command) {
  auto found = object.find(std::string(field));
  if (found == object.end()) {
    if (!required) return {};
    return Unexpected(body_error(command, " requires " + std::string(field)));
  }
  if (!found->is_array()) {
    return Unexpected(body_error(command, " requires " + std::string(field) + " to be an array of strings"));
  }
  for (const json& element : *found) {
    if (!element.is_string()) {
      return Unexpected(body_error(command, " requires " + std::string(field) + " to contain only strings"));
    }
  }
  return {};
}

// A missing field and an empty object both pass; otherwise the first value that is not a string
// ends the check.
Result<void> validate_string_map_field(const json& object, std::string_view field,
                                       std::string_view command) {
  auto found = object.find(std::string(field));
  if (found == object.end()) return {};
  if (!found->is_object()) {
    return Unexpected(body_error(command, " requires " + std::string(field) + " to be an object"));
  }
  for (const auto& [name, value] : found->items()) {
    if (!value.is_string()) {
      return Unexpected(body_error(command, " requires " + std::string(field) + " values to be strings"));
    }
  }
  return {};
}

Result<json> parse_json_object_body(std::string_view body, std::string_view command) {
  json value;
  // Deeper bodies are refused before they can exhaust the stack.
  const json::parser_callback_t depth_check = [](int depth, json::parse_event_t, json&) {
    if (static_cast<std::size_t>(depth) > platform::kMaxJsonNesting) {
      // Throwing the library's own exception type lets the catch below report excess depth as an
      // ordinary validation error. Returning false would only discard the value and let the parse
      // go on.
      throw json::out_of_range::create(406, "nesting deeper than the JSON reader allows", nullptr);
    }
    return true;
  };
  try {
    value = json::parse(body.begin(), body.end(), depth_check);
  } catch (const json::exception& error) {
    return Unexpected(body_error(command, std::string(" request body must be valid JSON: ") + error.what()));
  }
  // The fixes look up and insert fields by name, so arrays, numbers and a bare null are refused
  // here.
  if (!value.is_object()) return Unexpected(body_error(command, " request body must be a JSON object"));
  return value;
}

Result<std::string> serialize_json_object_body(const json& object) {
  return platform::dump_json(object);
}

Result<std::string> accelerator_create_body(std::string_view body, const GenericArgs& args,
                                            const std::optional<std::string>& region_fallback) {
  // The region is mandatory and is written into the body: with `r1` resolved, `{}` becomes
  // `{"Region":"r1"}`, while a body that already says `r2` is refused as conflicting.
  auto region = source_value(Source::Region, args, region_fallback);
  if (!region) return Unexpected(std::move(region.error()));
  auto object = parse_json_object_body(body, kAcceleratorCreate);
  if (!object) return Unexpected(std::move(object.error()));
  if (auto set = insert_or_validate_json_string(*object, "Region", *region); !set) {
    return Unexpected(std::move(set.error()));
  }
  // Without this argument the body's own Az, if it has one, stays unchecked.
  if (auto az = args.text("az")) {
    if (auto set = insert_or_validate_json_string(*object, "Az", *az); !set) {
      return Unexpected(std::move(set.error()));
    }
  }
  return serialize_json_object_body(*object);
}

Result<std::string> access_point_create_body(std::string_view body) {
  auto object = parse_json_object_body(body, kApCreate);
  if (!object) return Unexpected(std::move(object.error()));
  auto origin = object->find("NetworkOrigin");
  // NetworkOrigin may be left out, and the body then passes without it. When present it is
  // replaced by its normalised form, so ` Internet ` is sent as `internet`.
  if (origin != object->end()) {
    if (!origin->is_string()) {
      return Unexpected(body_error(kApCreate, " requires NetworkOrigin to be a string"));
    }
    std::string normalised = ascii_lower_trimmed(origin->get_ref<const std::string&>());
    if (normalised != "vpc" && normalised != "internet") {
      return Unexpected(body_error(kApCreate, " requires NetworkOrigin to be `vpc` or `internet`"));
    }
    *origin = normalised;
  }
  return serialize_json_object_body(*object);
}

Result<std::string> image_style_separator_body(std::string_view body) {
  auto object = parse_json_object_body(body, kSeparator);
  if (!object) return Unexpected(std::move(object.error()));
  auto separators = object->find("Separators");
  // Separators is accepted as another spelling of Separator and does not reach the service under
  // that name.
  if (separators != object->end()) {
    // The value has to be moved out before the erase, which destroys the element and invalidates
    // the iterator.
    json removed = std::move(*separators);
    object->erase(separators);
    // Giving both spellings is refused rather than merged, even when their values agree.
    if (object->contains("Separator")) {
      return Unexpected(body_error(kSeparator, " cannot use both Separator and Separators"));
    }
    if (removed.is_object()) {
      // For an object only the keys count: `{"-":1,"_":2}` becomes `["-","_"]`, and the values are
      // dropped.
      json names = json::array();
      for (const auto& [name, value] : removed.items()) names.push_back(name);
      removed = std::move(names);
    } else if (!removed.is_array()) {
      return Unexpected(body_error(kSeparator, " requires Separators to be an object or array"));
    }
    (*object)["Separator"] = std::move(removed);
  }
  // Runs after the renaming, so both spellings pass the same test: the field must exist and its
  // elements must be strings. An array given as Separators has not had its elements checked until
  // here.
  if (auto valid = validate_string_array_field(*object, "Separator", true, kSeparator); !valid) {
    return Unexpected(std::move(valid.error()));
  }
  for (std::string_view field : {"SeparatorPrefix", "SeparatorSuffix"}) {
    if (auto valid = validate_string_map_field(*object, field, kSeparator); !valid) {
      return Unexpected(std::move(valid.error()));
    }
  }
  return serialize_json_object_body(*object);
}

Result<std::string> data_process_template_body(std::string_view body) {
  auto object = parse_json_object_body(body, kTemplate);
  if (!object) return Unexpected(std::move(object.error()));
  auto tag = object->find("Tag");
  // A missing Tag and one that is not a string give the same message.
  if (tag == object->end() || !tag->is_string()) {
    return Unexpected(body_error(kTemplate, " requires Tag"));
  }
  const std::string value = tag->get<std::string>();
  // The comparison is exact, so `transcode` is refused; unlike NetworkOrigin, the tag is not
  // normalised.
  if (value != "Transcode" && value != "AudioConvert" && value != "Watermark") {
    return Unexpected(body_error(kTemplate, " requires Tag to be Transcode, AudioConvert, or Watermark"));
  }
  if (value == "Transcode") {
    // TranscodeTemplate is renamed to TranscodeConfig only when the latter is absent. When both
    // are present neither is changed, and the check below looks at TranscodeConfig.
    if (!object->contains("TranscodeConfig") && object->contains("TranscodeTemplate")) {
      json moved = std::move((*object)["TranscodeTemplate"]);
      object->erase("TranscodeTemplate");
      (*object)["TranscodeConfig"] = std::move(moved);
    }
    auto config = object->find("TranscodeConfig");
    if (config == object->end() || !config->is_object()) {
      return Unexpected(body_error(kTemplate, " requires TranscodeConfig object when Tag=Transcode"));
    }
  }
  return serialize_json_object_body(*object);
}

Result<std::string> dataset_create_body(std::string_view body) {
  auto object = parse_json_object_body(body, kDatasetCreate);
  if (!object) return Unexpected(std::move(object.error()));
  auto id = object->find("TemplateId");
  // A missing or non-string TemplateId is treated as empty text, so one blank test covers these
  // cases along with a string of spaces. The body keeps the id as written, without trimming.
  const std::string text = id != object->end() && id->is_string() ? id->get<std::string>() : "";
  if (platform::is_blank(text)) {
    return Unexpected(body_error(kDatasetCreate, " requires TemplateId in --config"));
  }
  return serialize_json_object_body(*object);
}

}  // namespace

// Parses without exceptions: invalid JSON yields a discarded value, which is not an object, so the
// result is an empty string just as for a body without a string Tag.
std::string data_process_template_tag(std::string_view body) {
  json value = json::parse(body.begin(), body.end(), nullptr, false);
  if (!value.is_object()) return {};
  auto tag = value.find("Tag");
  return tag != value.end() && tag->is_string() ? tag->get<std::string>() : std::string();
}

Result<std::string> advanced_body(const AdvancedAction& row, const GenericArgs& args,
                                  const std::optional<std::string>& region_fallback,
                                  std::string_view config) {
  // This result serves only as an early check and is thrown away; accelerator_create_body resolves
  // the region again from the same inputs. Failing here means a command without a region does not
  // touch standard input first.
  if (row.api == "PutAccelerator") {
    // The region is resolved before the body is read or parsed.
    auto region = source_value(Source::Region, args, region_fallback);
    if (!region) return Unexpected(std::move(region.error()));
  }
  // The input is read once, here, and the fixes work on the resulting string. A second read could
  // find standard input already used up.
  auto raw = handler::read_body_input(config, std::cin);
  if (!raw) return raw;
  if (row.api == "PutAccelerator") return accelerator_create_body(*raw, args, region_fallback);
  if (row.api == "CreateAccessPoint") return access_point_create_body(*raw);
  if (row.api == "PutImageStyleSeparator") return image_style_separator_body(*raw);
  if (row.api == "PutDataProcessTemplate") return data_process_template_body(*raw);
  if (row.api == "CreateDataset") return dataset_create_body(*raw);
  // An API without a fix gets its text back as read, with no JSON parsing here and no reordering
  // of keys.
  return raw;
}

}  // namespace zib::jovzib::advanced
