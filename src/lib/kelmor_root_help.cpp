/*
 * Holds the English root help page of the Kelmor command set as one fixed literal and returns a
 * copy written for the example prefix a user runs. The text is not rendered from the parser, so a
 * command or global option that is added, renamed or removed needs the same edit here.
 * print_root_help writes the page for the Drive set and for the umbrella. The literal is written
 * for "jov-kelmor-cli"; adapting it to another prefix is a plain text replacement in
 * root_page_for_prefix, which makes the spelling and spacing of the program name and the two usage
 * lines part of the contract.
 */
#include "lib/kelmor_root_help.hpp"

#include <utility>

#include "lib/command_set.hpp"
#include "lib/help_rewrite.hpp"

namespace zib::uni {
namespace {

// The OAuth endpoint lines show a placeholder: the address belongs to the
// deployment and is set with `config set auth_endpoint`.
constexpr std::string_view kKelmorRootPage = R"PAGE(
Kelmor CLI — Agent-Native

Usage:
  jov-kelmor-cli <command> [options]
  jov-storage-uni-cli jov-kelmor <command> [options]

High-Level Commands:
  cp            Copy local files, Kelmor files, or folders
  mv            Move files or folders by copy plus source delete
  sync          Synchronize source and destination incrementally
  crt           Create an instance or space
  del           Delete an instance or space
  mkdir         Create a folder
  rm            Delete a file or folder
  ls            List instances, spaces, files, or folders
  stat          Show instance, space, file, or folder metadata
  du            Calculate file size statistics for a folder
  find          Find files by name, size, or mtime
  cat           Stream file content
  put           Upload stdin to a file

Capabilities / Utilities:
  capabilities  Discover CLI capabilities
  api           Inspect API metadata
  config        Configuration management
  completion    Generate shell completion
  serve         Start MCP server
  skill         Manage/export skill metadata
  doctor        Environment diagnostics
  auth          Inspect or manage Kelmor authentication

Kelmor Target Syntax:
  URI:     kelmor://<instance>/<space>/<folder>/<file>
  Flags:   --instance <ID> --space <ID> --folder <PATH> --file <NAME>
  Names:   add --by-name when <instance> and <space> are names instead of IDs

Global Options:
  -P, --profile <PROFILE>          Configuration profile name
      --config-path <PATH>         Path to config TOML (env: ZIB_CONFIG_PATH)
      --credentials-path <PATH>    Path to credentials TOML (env: ZIB_CREDENTIALS_PATH)
      --auth-mode <MODE>           Authentication mode: aksk, oauth, or unified (env: KELMOR_AUTH_MODE)
  -r, --region <REGION>            Region
  -e, --endpoint <ENDPOINT>        Custom Kelmor endpoint
  -o, --output <FORMAT>            Output format (json, table, csv, yaml, markdown)
      --query <QUERY>              JMESPath filter expression
      --dry-run                    Preview the effect of the command without executing it
      --describe                   Print structured self-description of the command
  -y, --yes                        Auto-confirm destructive prompts in an interactive shell
      --confirm <RESOURCE>         Confirm critical deletes with the exact kelmor:// target in non-interactive shells
      --no-color [<BOOL>]          Disable colored output (also honors `NO_COLOR=1`)
  -v, --verbose                    Include extra diagnostic output where supported
  -q, --quiet                      Disable prompts and progress output

OAuth Authentication:
  jov-kelmor-cli config set auth_mode oauth
  jov-kelmor-cli config set auth_endpoint <AUTH_ENDPOINT_URL>
  jov-kelmor-cli auth login --instance inst-1
  jov-kelmor-cli auth status
  jov-kelmor-cli auth logout

  Login runs Device Authorization in the foreground. Business commands refresh
  file-backed credentials on demand and return login_required when user action
  is needed; they never start an interactive login automatically.

Unified Authentication:
  jov-kelmor-cli --profile default --auth-mode unified ls
  jov-kelmor-cli config set auth_mode unified
  jov login
  jov logout

  Unified selects the same-name externally managed profile, ignores local
  AK/SK and OAuth credentials, and delegates login and logout to `jov`.

Examples:
  jov-kelmor-cli crt kelmor://inst-1
  jov-kelmor-cli crt kelmor://inst-1/space-1
  jov-kelmor-cli ls kelmor://inst-name/space-name/docs/ --by-name
  jov-kelmor-cli ls kelmor://inst-1/space-1/docs/
  jov-kelmor-cli cp ./a.txt kelmor://inst-1/space-1/docs/a.txt
  jov-kelmor-cli cat --instance inst-1 --space space-1 --folder docs --file a.txt
  jov-kelmor-cli cat kelmor://inst-1/space-1/docs/a.txt | gzip | jov-kelmor-cli put kelmor://inst-1/space-1/docs/a.txt.gz
  jov-kelmor-cli rm kelmor://inst-1/space-1/docs/a.txt --force --confirm kelmor://inst-1/space-1/docs/a.txt
  jov-kelmor-cli del kelmor://inst-1/space-1 --force --confirm kelmor://inst-1/space-1
  jov-kelmor-cli --auth-mode oauth auth login --instance inst-1 --auth-endpoint <AUTH_ENDPOINT_URL>

General:
  -h, --help                        Print help
  -V, --version                     Print version

Language:
  --language <en|zh>                Help output language, e.g. --help --language zh

Run 'jov-kelmor-cli <command> --help' for details on a specific command.
Run 'jov-kelmor-cli capabilities --view groups' for machine-readable command listing.
Run 'jov-kelmor-cli doctor' for environment diagnostics.
)PAGE";

}  // namespace

// Works on a fresh copy, so the constant stays as written for the next call. With the prefix
// "jov-kelmor-cli" the page comes back as it is. With "jov-storage-uni-cli jov-kelmor" the two
// usage lines change places, and "jov-kelmor-cli auth status" becomes "jov-storage-uni-cli
// jov-kelmor auth status". The lines "jov login" and "jov logout" do not contain the program name
// and stay the same. The page brings its own language section and final line break, so a caller
// can print it without adding anything.
std::string kelmor_root_help_page(const std::string& prefix) {
  // The raw literal starts after its first line break.
  std::string page(kKelmorRootPage.substr(1));
  // The program name has to match the literal, and kDriveWord the word in its second usage line,
  // or the usage pair is not recognised and the program name is not shown second. Elsewhere the
  // name is replaced only where a blank follows it, which holds for every mention on the page now.
  // A new mention followed directly by a quote, full stop or line break would keep
  // "jov-kelmor-cli" under any other prefix.
  return root_page_for_prefix(std::move(page), "jov-kelmor-cli", kDriveWord, prefix);
}

}  // namespace zib::uni
