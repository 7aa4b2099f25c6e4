#include "kelmor/src/cli/mkdir_crt_options.hpp"

#include <vector>

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {

using platform::cli::PossibleValue;

namespace {

constexpr const char* kMkdirExamples =
    "Examples:\n"
    "  jov-kelmor-cli mkdir kelmor://inst/space/new_folder/\n"
    "  jov-kelmor-cli mkdir kelmor://inst/space/a/b/c/ --parents\n"
    "  jov-kelmor-cli mkdir --instance inst --space space --folder deep/nested/path";

// The comments of the first three examples stand in one column.
constexpr const char* kCrtExamples =
    "Examples:\n"
    "  jov-kelmor-cli --auth-mode aksk crt kelmor://inst-name                  "
    "# AK/SK Instance default: quillet\n"
    "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-name                 "
    "# OAuth Instance default: paas\n"
    "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/personal          "
    "# OAuth user Space default: logged-in user_id\n"
    "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/team --owner-type group --owner-id "
    "group-id\n"
    "  jov-kelmor-cli crt --instance inst-id --space docs --index-enabled";

std::vector<PossibleValue> service_type_values() {
  std::vector<PossibleValue> values;
  for (const auto& entry : ClosedValues<ServiceType>::entries) {
    values.push_back(service_type_possible_value(entry.value));
  }
  return values;
}

}  // namespace

PossibleValue service_type_possible_value(ServiceType type) {
  for (const auto& entry : ClosedValues<ServiceType>::entries) {
    if (entry.value == type) return PossibleValue(std::string(entry.name), std::string(entry.help));
  }
  return PossibleValue(std::string(value_name(type)));
}

CommandDef mkdir_command() {
  CommandDef command("mkdir");
  command.about("Create a folder");
  command.arg(target_path_arg("Folder path (kelmor://instance/space/folder/subfolder)",
                              TargetDepth::Folder))
      .arg(by_name_arg())
      .arg(instance_arg())
      .arg(space_arg())
      .arg(folder_arg().help("Folder path to create (used with --instance --space)"))
      .arg(flag_arg("parents", "Create parent folders as needed").short_name('p'));
  add_record_group(command, "MkdirArgs");
  command.after_help(kMkdirExamples);
  return command;
}

platform::Expected<MkdirArgs, platform::cli::ParseError> mkdir_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  MkdirArgs args;
  args.target = read.target(TargetDepth::Folder);
  args.parents = read.flag("parents");
  return read.finish(std::move(args));
}

CommandDef crt_command() {
  CommandDef command("crt");
  command.about("Create an instance or space");
  command
      .arg(target_path_arg(
          "Resource to create (kelmor://instance-name or kelmor://instance-id/space-name)",
          TargetDepth::Space))
      .arg(by_name_arg().help("Treat the parent instance target as a name when creating a space"))
      .arg(instance_arg().help(
          "Instance name to create, or existing instance ID when --space is set"))
      .arg(space_arg().help("Space name to create under --instance"))
      .arg(text_arg("display_name", "Display name for the created instance or space"))
      .arg(text_arg("description", "Description for the created instance or space"))
      .arg(flag_arg("index_enabled", "Enable search indexing for a newly-created space"))
      .arg(text_arg("service_type",
                    "Service tier for a newly-created Instance. Defaults to quillet for AK/SK "
                    "and paas for OAuth")
               .possible_values(service_type_values()))
      .arg(text_arg("owner_type",
                    "Owner collection for a newly-created Space. OAuth user Space ownership "
                    "defaults to the logged-in user_id; OAuth group Space ownership requires "
                    "--owner-id")
               .possible_values(possible_values_of<OwnerType>()))
      .arg(text_arg("owner_id",
                    "Owner identifier for a newly-created Space. OAuth user ownership defaults "
                    "to the logged-in user_id; OAuth group ownership requires --owner-id"));
  add_record_group(command, "CreateArgs");
  command.after_help(kCrtExamples);
  return command;
}

platform::Expected<CreateArgs, platform::cli::ParseError> crt_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  CreateArgs args;
  args.target = read.target(TargetDepth::Space);
  args.display_name = read.text("display_name");
  args.description = read.text("description");
  args.index_enabled = read.flag("index_enabled");
  args.service_type = read.optional_closed<ServiceType>("service_type");
  args.owner_type = read.optional_closed<OwnerType>("owner_type");
  args.owner_id = read.text("owner_id");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
