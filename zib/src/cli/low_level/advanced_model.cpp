/*
 * Holds the vocabulary of the advanced table: names for endpoints, methods and value sources, the
 * placeholders of path templates, and the builders for table rows. A row made with dp or cp goes
 * through advanced_row, and the two differ only in the endpoint they put in. The sources link a
 * row to the command line: a placeholder or query item names a Source, and source_report_name
 * gives the option to blame when its value is missing.
 */
#include "zib/src/cli/low_level/advanced_model.hpp"

#include <utility>

namespace zib::jovzib::advanced {

std::string_view endpoint_kind_name(EndpointKind kind) {
  return kind == EndpointKind::DataPlane ? "DataPlane" : "ControlPlane";
}

std::string_view method_name(Method method) {
  switch (method) {
    case Method::GET:
      return "GET";
    case Method::HEAD:
      return "HEAD";
    case Method::PUT:
      return "PUT";
    case Method::POST:
      return "POST";
    case Method::DELETE:
      return "DELETE";
    case Method::PATCH:
      return "PATCH";
  }
  // Reached only for a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new method lacks a case.
  return "GET";
}

// Inverts method_name by trying each method, so the spellings stand in one place. The comparison
// is exact: "PUT" is found, "put" is not. A new method must be added to this list too.
std::optional<Method> method_from_name(std::string_view name) {
  for (Method method : {Method::GET, Method::HEAD, Method::PUT, Method::POST, Method::DELETE, Method::PATCH}) {
    if (method_name(method) == name) return method;
  }
  return std::nullopt;
}

std::string_view source_report_name(Source source) {
  switch (source) {
    case Source::Name:
      return "--name";
    case Source::Bucket:
      return "--bucket";
    case Source::Id:
      return "--id";
    case Source::StyleName:
      return "--style-name";
    case Source::JobId:
      // Names both options because either can supply the job ID.
      return "--job-id/--id";
    case Source::Alias:
      return "--alias";
    case Source::Accelerator:
      return "--accelerator";
    case Source::AcceleratorId:
      return "--accelerator-id";
    case Source::BucketName:
      return "--bucket-name";
    case Source::Domain:
      return "--domain";
    case Source::Az:
      return "--az";
    case Source::Region:
      return "--region";
    case Source::ResourceTrn:
      return "--resource-trn";
    case Source::TagKeys:
      return "--tag-keys";
    case Source::Tag:
      return "--tag";
    case Source::ObjectSetName:
      return "--object-set-name";
    case Source::Object:
      return "--object";
  }
  return "--name";
}

namespace {

// The braces belong to the text, so "{id}" does not match inside "{job_id}", nor "{accelerator}"
// inside "{accelerator_id}". The two spellings of the job placeholder share one source and one
// described name.
constexpr PathPlaceholder kPlaceholders[] = {
    {"{bucket}", Source::Bucket, "bucket"},
    {"{name}", Source::Name, "name"},
    {"{id}", Source::Id, "id"},
    {"{job_id}", Source::JobId, "job-id"},
    {"{jobID}", Source::JobId, "job-id"},
    {"{alias}", Source::Alias, "alias"},
    {"{accelerator}", Source::Accelerator, "accelerator"},
    {"{accelerator_id}", Source::AcceleratorId, "accelerator-id"},
    {"{bucket_name}", Source::BucketName, "bucket-name"},
    {"{resource_trn}", Source::ResourceTrn, "resource-trn"},
    {"{object}", Source::Object, "object"},
};

}  // namespace

std::span<const PathPlaceholder> path_placeholders() { return kPlaceholders; }

std::string_view listed_text(const AdvancedAction& action) {
  // "List accelerators" has an empty `listed`, so its help line serves in both places; "Delete an
  // accelerator" is listed as "Delete accelerator".
  return action.texts.listed.empty() ? action.texts.help : action.texts.listed;
}

namespace {

// The one place that fills AdvancedAction by position, so a change to the order of its fields must
// be followed here.
AdvancedAction advanced_row(AdvancedActionTexts texts, std::string_view api, EndpointKind endpoint,
                            Method method, std::string_view path, std::vector<AdvancedQueryItem> query,
                            bool has_body, agent::RiskLevel risk, bool deletes_data) {
  return AdvancedAction{texts, api, endpoint, method, path, std::move(query), has_body, risk, deletes_data};
}

}  // namespace

// `query` is taken by value and moved on through advanced_row, so a row's list is not copied on
// the way.
AdvancedAction dp(AdvancedActionTexts texts, std::string_view api, Method method, std::string_view path,
                  std::vector<AdvancedQueryItem> query, bool has_body, agent::RiskLevel risk,
                  bool deletes_data) {
  return advanced_row(texts, api, EndpointKind::DataPlane, method, path, std::move(query), has_body, risk,
                      deletes_data);
}

AdvancedAction cp(AdvancedActionTexts texts, std::string_view api, Method method, std::string_view path,
                  std::vector<AdvancedQueryItem> query, bool has_body, agent::RiskLevel risk,
                  bool deletes_data) {
  return advanced_row(texts, api, EndpointKind::ControlPlane, method, path, std::move(query), has_body, risk,
                      deletes_data);
}

}  // namespace zib::jovzib::advanced
