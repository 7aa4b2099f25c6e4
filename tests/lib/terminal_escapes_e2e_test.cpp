// What reaches a terminal or a log when keys and answers carry escape
// sequences: csv and markdown on a terminal show control characters as
// escapes while a pipe keeps the bytes exact, and the HTTP debug log masks
// every secret a request carried, under whatever header name the service
// echoes it, and never writes a raw control character. A batch item that
// fails is warned about with its key and the service's message escaped,
// while the report file keeps the key exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::terminal_escapes_e2e {
namespace {

using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Runs the three executables on keys, service messages and header values that carry control
// characters or a right-to-left override, and compares what arrives on a terminal, in a pipe, in a
// report file and in the debug log. ObjectSide and DriveSide pair a fake service with a home
// folder and build the environment for a run. Small runners start the executable in a pipe or on a
// terminal, and the expect functions hold the checks that the tests repeat for each executable.
// The expected escaped text is worked out here by shown_name and escaped_key, apart from the code
// under test.
constexpr std::chrono::seconds kRunLimit{60};

// Keys meant to drive a terminal: a clipboard write (OSC 52), a window title
// (OSC 0), colour codes (CSI) and a bare carriage return.
const std::vector<std::string>& hostile_names() {
  // A hex escape takes in every hex digit after it, so each one here is followed by a character
  // that is not a hex digit. The carriage return in the last name is not followed by a line feed,
  // so printed_on_terminal does not drop it.
  static const std::vector<std::string> names = {
      "clip\x1b]52;c;ZWNobyBwd25lZA==\x07.txt",
      "title\x1b]0;owned\x07.txt",
      "red\x1b[31mtext\x1b[0m.txt",
      "over\rwrite.txt",
  };
  return names;
}

// The object sets against the fake object service.
struct ObjectSide {
  ObjectSide() { fake.add_access_key("AKESC", "secret-escapes"); }

  EnvList env(Executable which) const {
    EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKESC", "secret-escapes"}, "0");
    // NO_COLOR keeps the executable from colouring its own output, so an ESC byte found there
    // points to the data and not to styling.
    env.emplace_back("NO_COLOR", "1");
    return env;
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

// The drive set against the fake drive service.
struct DriveSide {
  // The instance comes before the space that belongs to it, and both must exist before a test puts
  // files into "i1" and "s1".
  DriveSide() {
    fake.add_access_key("AKESC", "secret-escapes");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
  }

  EnvList env() const {
    EnvList env = testkit::service_env(Executable::JovKelmorCli,
                                       {fake.base_url(), fake.region(), "AKESC", "secret-escapes"}, "0");
    // As on the object side, colours are off so that a search for raw ESC bytes is meaningful.
    env.emplace_back("NO_COLOR", "1");
    return env;
  }

  testkit::TempDir home;
  testkit::FakeDriveService fake;
};

// One listing run: which executable, the listed place and its environment.
struct Listing {
  Executable which;
  std::string target;
  EnvList env;
  // Kept apart from env because the two runners pass it differently: run_in_pipe through its
  // options, printed_on_terminal as an added HOME variable.
  std::filesystem::path home;
};

// Returns the whole result and leaves the exit code to the caller, unlike printed_on_terminal,
// which checks it itself.
CliRun run_in_pipe(const Listing& listing, const std::string& format) {
  testkit::CliRunOptions options;
  options.env = listing.env;
  options.home = listing.home;
  options.timeout = kRunLimit;
  return testkit::run_cli(listing.which, {"--output", format, "ls", listing.target}, std::move(options));
}

// What the executable writes to standard output when that is a terminal of
// its own, 200 columns wide; standard error goes elsewhere.
std::string printed_on_terminal(const Listing& listing, const std::string& format) {
  testkit::TerminalRunOptions options;
  options.env = listing.env;
  options.env.emplace_back("HOME", listing.home.string());
  // With standard error elsewhere, each character in run.terminal comes from the listing and not
  // from a log line or warning.
  options.stderr_on_terminal = false;
  options.columns = 200;
  options.keyboard = "";
  options.deadline = kRunLimit;
  const auto run = testkit::run_on_terminal(testkit::executable_path(listing.which),
                                            {"--output", format, "ls", listing.target}, options);
  EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stderr_data;
  // The terminal turns each line feed into CR LF; any other CR came from us.
  std::string text;
  for (std::size_t i = 0; i < run.terminal.size(); ++i) {
    const char c = run.terminal[i];
    // Looks one byte ahead, so only a CR directly before a line feed is dropped: "a\r\nb\rc"
    // becomes "a\nb\rc". A CR as the very last byte is kept.
    if (c == '\r' && i + 1 < run.terminal.size() && run.terminal[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

// The fields of CSV text (quoted fields may hold commas, quotes and line breaks).
std::vector<std::string> csv_fields(const std::string& text) {
  // Returns the fields of all rows, the header included, as one flat list, since the callers only
  // ask whether a name occurs in some field.
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one quote character: the field "a""b" reads as
      // a"b. The extra step of i skips the second of the pair, which would otherwise end the
      // quoting.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      fields.push_back(std::move(field));
      // A moved-from string has an unspecified value, so it is cleared before the next field is
      // collected.
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no separator after it and is added here. Text that ends in a newline
  // therefore yields one extra empty field, which matches no name.
  fields.push_back(std::move(field));
  return fields;
}

bool some_field_ends_with(const std::vector<std::string>& fields, const std::string& name) {
  // Compares the end of the field, so it also matches when a place is written in front of the
  // name.
  return std::any_of(fields.begin(), fields.end(), [&](const std::string& field) { return field.ends_with(name); });
}

// The name as the terminal shows it: ESC, BEL and CR as escapes.
std::string shown_name(std::string name) {
  // ESC and BEL become a four-digit escape with capital hex digits, while CR takes the short form:
  // "over", CR, "write.txt" turns into over\rwrite.txt with a visible backslash. The comparison is
  // exact, so the case of the digits matters.
  std::string out;
  for (const char c : name) {
    if (c == '\x1b') {
      out += "\\u001B";
    } else if (c == '\x07') {
      out += "\\u0007";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

void expect_listing_escaped_on_terminal_and_exact_in_pipe(const Listing& listing) {
  for (const std::string format : {"csv", "markdown"}) {
    SCOPED_TRACE(format);
    const std::string shown = printed_on_terminal(listing, format);
    // Line feed is not in this list, because the rows themselves end with it.
    for (const char raw : {'\x1b', '\x07', '\r'}) EXPECT_EQ(shown.find(raw), std::string::npos) << shown;
    for (const std::string& name : hostile_names()) {
      // The escaped name has to be present too; otherwise an output that simply dropped the name
      // would pass the check above.
      EXPECT_NE(shown.find(shown_name(name)), std::string::npos) << shown;
    }
  }
  const CliRun piped = run_in_pipe(listing, "csv");
  ASSERT_EQ(piped.exit_code, 0) << piped.stderr_data.substr(0, 400);
  // CSV may quote a field and double its quotes, so the piped text is decoded before names are
  // compared. Markdown below is searched as it is.
  const std::vector<std::string> fields = csv_fields(piped.stdout_data);
  for (const std::string& name : hostile_names()) {
    EXPECT_TRUE(some_field_ends_with(fields, name)) << piped.stdout_data;
  }
  const CliRun markdown = run_in_pipe(listing, "markdown");
  ASSERT_EQ(markdown.exit_code, 0) << markdown.stderr_data.substr(0, 400);
  for (const std::string& name : hostile_names()) {
    EXPECT_NE(markdown.stdout_data.find(name), std::string::npos) << markdown.stdout_data;
  }
}

TEST(TerminalEscapes, CsvAndMarkdownEscapeKeysOnATerminalAndKeepThemExactInAPipe) {
  ObjectSide objects;
  objects.fake.create_bucket("bkt");
  for (const std::string& name : hostile_names()) objects.fake.put_object("bkt", name, "x");
  // Both executables can share one fake and one home, since a listing changes nothing in the
  // bucket.
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    expect_listing_escaped_on_terminal_and_exact_in_pipe({which, "zib://bkt", objects.env(which), objects.home.path()});
  }

  // The same names go into the drive fake, so the one helper checks all three executables by the
  // same rules.
  DriveSide drive;
  for (const std::string& name : hostile_names()) drive.fake.model().put_file("i1", "s1", name, "x");
  SCOPED_TRACE("jov-kelmor-cli");
  expect_listing_escaped_on_terminal_and_exact_in_pipe(
      {Executable::JovKelmorCli, "kelmor://i1/s1/", drive.env(), drive.home.path()});
}

// --- confirmation prompts ------------------------------------------------

// A key that erases the line it is drawn on and starts it again: drawn raw,
// the prompt would read only "OTHER.txt'".
const std::string kErasingKey = "t/ok\x1b[2K\rOTHER.txt";
// A key whose right-to-left override turns what follows around: drawn raw,
// it reads "t/reportexe.txt".
const std::string kReversingKey = "t/report\xE2\x80\xAEtxt.exe";

std::string with_each_replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contained `from` would not
  // be replaced again. `from` must not be empty: an empty string is found at every position and
  // the loop would not end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A key as a terminal view shows it: ESC, CR and the override as escapes.
std::string escaped_key(const std::string& key) {
  std::string shown = with_each_replaced(key, "\x1b", "\\u001B");
  shown = with_each_replaced(shown, "\r", "\\r");
  return with_each_replaced(shown, "\xE2\x80\xAE", "\\u202E");
}

// A guarded command run with standard input and standard error on a
// terminal, `answer` typed at its prompt; standard output is a pipe.
testkit::TerminalRun answer_prompt(Executable which, const std::vector<std::string>& args, const EnvList& env,
                                   const std::filesystem::path& home, const std::string& answer) {
  testkit::TerminalRunOptions options;
  options.env = env;
  options.env.emplace_back("HOME", home.string());
  // Standard output goes to a pipe, so the JSON result does not mix with the prompt text that is
  // searched in run.terminal.
  options.stdout_on_terminal = false;
  options.columns = 200;
  // The newline acts as the Enter key that completes the typed answer.
  options.keyboard = answer + "\n";
  options.deadline = kRunLimit;
  return testkit::run_on_terminal(testkit::executable_path(which), args, options);
}

void expect_prompt_shows(const testkit::TerminalRun& run, const std::string& target, const std::string& key) {
  // `target` must already be escaped by the caller, while `key` is the raw key.
  EXPECT_NE(run.terminal.find("targeting '" + target), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("Type 'yes' to proceed: "), std::string::npos) << run.terminal;
  // Leaves out the leading "t/" and searches for the rest, which holds the hostile bytes. The key
  // must be longer than two characters: a shorter one makes substr throw, and with exactly two the
  // empty rest would be found in any text.
  EXPECT_EQ(run.terminal.find(key.substr(2)), std::string::npos) << "the key reached the terminal raw:\n"
                                                                 << run.terminal;
}

// One guarded command of a set on a key: the words before and after the
// target, and how the target is written.
struct GuardedCommand {
  const char* name;
  Executable which;
  std::string verb;
  std::string scheme;  // "zib://bkt/" or "kelmor://i1/s1/"
  // Empty for a removal. The prompt test takes a non-empty list as the sign of a move and then
  // expects "moved.txt" to appear.
  std::vector<std::string> after;
};

const std::vector<GuardedCommand>& guarded_commands() {
  static const std::vector<GuardedCommand> commands = {
      {"jov-zib rm", Executable::JovZibCli, "rm", "zib://bkt/", {}},
      {"jov-zib mv", Executable::JovZibCli, "mv", "zib://bkt/", {"zib://bkt/moved.txt"}},
      {"zib rm", Executable::ZibCli, "rm", "zib://bkt/", {}},
      {"jov-kelmor rm", Executable::JovKelmorCli, "rm", "kelmor://i1/s1/", {}},
  };
  return commands;
}

// Four commands, two keys and two answers make 16 runs. Each gets fresh fakes, because a "yes"
// changes what is stored.
TEST(TerminalEscapes, APromptShowsTheTargetEscapedAndActsOnExactlyThatTarget) {
  for (const GuardedCommand& command : guarded_commands()) {
    for (const std::string& key : {kErasingKey, kReversingKey}) {
      for (const std::string answer : {"no", "yes"}) {
        SCOPED_TRACE(std::string(command.name) + " " + escaped_key(key) + " " + answer);
        // Both sides are set up in every round, but this flag decides which one is filled, run
        // against and examined.
        const bool drive = command.which == Executable::JovKelmorCli;
        ObjectSide objects;
        objects.fake.create_bucket("bkt");
        const auto transfers = testkit::add_transfer_routes(objects.fake);
        DriveSide files;
        // Asks the fake directly, so the check does not depend on another command of the
        // executable.
        const auto held = [&](const std::string& name) {
          return drive ? files.fake.model().file("i1", "s1", name).has_value()
                       : objects.fake.object("bkt", name).has_value();
        };
        // Besides the key itself, the fake holds the names that kErasingKey could be mistaken for
        // when drawn raw. They must survive every run.
        for (const std::string& name : {key, std::string("OTHER.txt"), std::string("t/OTHER.txt")}) {
          if (drive) {
            files.fake.model().put_file("i1", "s1", name, "x");
          } else {
            objects.fake.put_object("bkt", name, "x");
          }
        }
        std::vector<std::string> args = {"--output", "json", command.verb, command.scheme + key};
        args.insert(args.end(), command.after.begin(), command.after.end());
        const testkit::TerminalRun run =
            drive ? answer_prompt(command.which, args, files.env(), files.home.path(), answer)
                  : answer_prompt(command.which, args, objects.env(command.which), objects.home.path(), answer);
        expect_prompt_shows(run, command.scheme + escaped_key(key), key);
        // A server-side copy cannot name a key with control characters in
        // its header: the move is refused after the "yes", nothing touched.
        const bool copy_refused = !command.after.empty() && key == kErasingKey;
        // A declined prompt and a refused move end with the same code, 6, and in both cases the
        // key must still be there.
        if (answer == "no" || copy_refused) {
          EXPECT_EQ(run.exit_code, 6) << run.terminal << run.stderr_data;
          EXPECT_TRUE(held(key));
        } else {
          EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stderr_data;
          EXPECT_FALSE(held(key)) << "the key shown is the key acted on";
          // For a move it is not enough that the source is gone; the new name must exist as well.
          if (!command.after.empty()) {
            EXPECT_TRUE(held("moved.txt"));
          }
        }
        // Checked after either answer: a "yes" must not reach the object that the raw prompt would
        // have seemed to name.
        EXPECT_TRUE(held("OTHER.txt"));
        EXPECT_TRUE(held("t/OTHER.txt"));
      }
    }
  }
}

// --- bidirectional controls in every terminal view ------------------------

// What one view of a set draws on a terminal (standard output there,
// standard error in a pipe), and its exit.
testkit::TerminalRun view_on_terminal(Executable which, const std::vector<std::string>& args, const EnvList& env,
                                      const std::filesystem::path& home) {
  // Returns the terminal text unchanged, line ends included, since the callers look only for the
  // override and its escaped form. The exit code is left to them too.
  testkit::TerminalRunOptions options;
  options.env = env;
  options.env.emplace_back("HOME", home.string());
  options.stderr_on_terminal = false;
  options.columns = 200;
  options.keyboard = "";
  options.deadline = kRunLimit;
  return testkit::run_on_terminal(testkit::executable_path(which), args, options);
}

// The right-to-left override U+202E as its three UTF-8 bytes, the form in which it would reach the
// terminal.
constexpr const char* kOverride = "\xE2\x80\xAE";

struct View {
  const char* name;
  std::vector<std::string> args;  // before the listed place
};

void expect_views_escape_the_override(Executable which, const std::string& place, const EnvList& env,
                                      const std::filesystem::path& home, const std::vector<View>& views) {
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    std::vector<std::string> args = view.args;
    // The listed place goes last, after the global options and the verb, so one View serves all
    // executables.
    args.push_back(place);
    const testkit::TerminalRun run = view_on_terminal(which, args, env, home);
    EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stderr_data;
    // The folder "t/" is left out of the expected text, so a view may show the key with or without
    // it.
    EXPECT_NE(run.terminal.find("report\\u202Etxt.exe"), std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.find(kOverride), std::string::npos) << run.terminal;
  }
  // A pipe of json keeps the key exact, byte for byte.
  testkit::CliRunOptions options;
  options.env = env;
  options.home = home;
  options.timeout = kRunLimit;
  const CliRun piped = testkit::run_cli(which, {"--output", "json", "ls", place}, std::move(options));
  ASSERT_EQ(piped.exit_code, 0) << piped.stderr_data.substr(0, 400);
  // Found as raw bytes here: piped JSON must hold the override itself and not an escape for it.
  EXPECT_NE(piped.stdout_data.find(kReversingKey.substr(2)), std::string::npos) << piped.stdout_data;
}

const std::vector<View>& listing_views() {
  // JSON is not among these views, because its rule is the opposite one and is checked separately
  // on a pipe.
  static const std::vector<View> views = {{"ls table", {"--output", "table", "ls"}},
                                          {"ls csv", {"--output", "csv", "ls"}},
                                          {"ls markdown", {"--output", "markdown", "ls"}},
                                          {"find table", {"--output", "table", "find"}},
                                          {"find csv", {"--output", "csv", "find"}}};
  return views;
}

TEST(TerminalEscapes, ListingViewsShowABidirectionalOverrideEscapedAndJsonKeepsItExact) {
  ObjectSide objects;
  objects.fake.create_bucket("bkt");
  // The key lies under "t/", the place that the listings below name.
  objects.fake.put_object("bkt", kReversingKey, "x");
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    expect_views_escape_the_override(which, "zib://bkt/t/", objects.env(which), objects.home.path(),
                                     listing_views());
  }
  DriveSide drive;
  drive.fake.model().put_file("i1", "s1", kReversingKey, "x");
  SCOPED_TRACE("jov-kelmor-cli");
  expect_views_escape_the_override(Executable::JovKelmorCli, "kelmor://i1/s1/t/", drive.env(), drive.home.path(),
                                   listing_views());
}

// The message of an error envelope, decoded.
std::string envelope_message(const std::string& text) {
  // Parsing with exceptions turned off gives a discarded value for broken text. That is no object,
  // so the result is an empty string and the caller's search fails with the output shown.
  const nlohmann::json envelope = nlohmann::json::parse(text, nullptr, false);
  if (!envelope.is_object() || !envelope["error"].is_object()) return {};
  return envelope["error"].value("message", std::string());
}

void expect_error_escapes_the_override(const CliRun& run, const std::string& exact) {
  EXPECT_NE(run.exit_code, 0) << run.stderr_data;
  EXPECT_EQ(run.stderr_data.find(kOverride), std::string::npos) << run.stderr_data;
  EXPECT_NE(envelope_message(run.stderr_data).find(exact), std::string::npos)
      << "the envelope still reads as the exact text:\n"
      << run.stderr_data;
}

TEST(TerminalEscapes, ErrorLinesAndServiceMessagesShowABidirectionalOverrideEscaped) {
  ObjectSide objects;
  objects.fake.create_bucket("bkt");
  objects.fake.put_object("bkt", kReversingKey, "x");
  const std::string service_message = std::string("denied for report") + kOverride + "txt.exe";
  // No object named "denied.txt" is stored; this route alone answers for it, with status 403 and
  // the hostile message. The dot is escaped because the path is a pattern.
  objects.fake.on("GET", "/bkt/denied\\.txt", [&](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/json"}},
                                testkit::service_error_body("AccessDenied", service_message)};
  });
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    // One set of options serves both runs of this executable, so it is passed on without being
    // moved.
    testkit::CliRunOptions options;
    options.env = objects.env(which);
    options.home = objects.home.path();
    options.timeout = kRunLimit;
    // Without a person to ask, a --confirm naming another target is refused
    // with the key in the message.
    expect_error_escapes_the_override(
        testkit::run_cli(which,
                         {"--output", "json", "rm", "zib://bkt/" + kReversingKey, "--force", "--confirm",
                          "zib://bkt/t/reportexe.txt"},
                         options),
        kReversingKey);
    // The --confirm value spells the key as it would look when drawn raw, so it names another
    // target and the key must remain.
    EXPECT_TRUE(objects.fake.object("bkt", kReversingKey).has_value());
    expect_error_escapes_the_override(
        testkit::run_cli(which, {"--output", "json", "cat", "zib://bkt/denied.txt"}, options), service_message);
  }

  DriveSide drive;
  drive.fake.model().put_file("i1", "s1", kReversingKey, "x");
  // Answers with the same message text as the object route, so one helper can check both services.
  drive.fake.on("GET", "/v1/instances/i1/spaces/s1/files/denied\\.txt", [&](const testkit::RecordedRequest&) {
    testkit::FakeResponse refused;
    refused.status = 403;
    refused.headers = {{"Content-Type", "application/json"}};
    refused.body = testkit::drive_error_body("AccessDenied", service_message, "r-1");
    return refused;
  });
  SCOPED_TRACE("jov-kelmor-cli");
  testkit::CliRunOptions options;
  options.env = drive.env();
  options.home = drive.home.path();
  options.timeout = kRunLimit;
  expect_error_escapes_the_override(
      testkit::run_cli(Executable::JovKelmorCli,
                       {"--output", "json", "rm", "kelmor://i1/s1/" + kReversingKey, "--force", "--confirm",
                        "kelmor://i1/s1/t/reportexe.txt"},
                       options),
      kReversingKey);
  // The refused removal must leave the drive file in place as well.
  EXPECT_TRUE(drive.fake.model().file("i1", "s1", kReversingKey).has_value());
  expect_error_escapes_the_override(
      testkit::run_cli(Executable::JovKelmorCli, {"--output", "json", "cat", "kelmor://i1/s1/denied.txt"}, options),
      service_message);
}

// --- per-item warnings of a batch ----------------------------------------

// A key that erases its line and turns what follows around, and a service
// message that recolours the screen and does the same.
const std::string kFailingKey = "w/bad\x1b[2K\xE2\x80\xAE" "exe.txt";
// The literal is split after \xAE because a hex escape goes on for as long as hex digits follow.
// In the key above this is essential: without the split, the first "e" of "exe" would become part
// of the escape.
const std::string kRefusal = "refused \x1b[31mnow\xE2\x80\xAE" "gnp.exe";

std::string escaped_refusal() { return escaped_key(kRefusal); }

// A batch run whose one failing item names the key: standard error tells
// the failure with key and message escaped, never the raw bytes, and the
// report keeps the key exact.
void expect_item_warning_escaped(const CliRun& run, const std::filesystem::path& report, const std::string& shown) {
  // A batch with a failed item ends with 1, unlike the 6 expected for a refused prompt.
  EXPECT_EQ(run.exit_code, 1) << run.stdout_data << run.stderr_data;
  // This one search covers the key and the service message together, since both contain an ESC
  // byte.
  EXPECT_EQ(run.stderr_data.find('\x1b'), std::string::npos) << run.stderr_data;
  EXPECT_EQ(run.stderr_data.find(kOverride), std::string::npos) << run.stderr_data;
  EXPECT_NE(run.stderr_data.find("warn: "), std::string::npos) << run.stderr_data;
  // `shown` is the full address with the key escaped, so the warning has to say which item failed
  // and not merely that one did.
  EXPECT_NE(run.stderr_data.find(shown), std::string::npos) << run.stderr_data;
  EXPECT_NE(run.stderr_data.find(escaped_refusal()), std::string::npos) << run.stderr_data;
  // The report is a file and not a terminal view, so the key is searched for with its raw bytes.
  const std::string rows = testkit::read_file_text(report);
  EXPECT_NE(rows.find(kFailingKey), std::string::npos) << rows;
}

// One refusal serves both verbs: the test registers it for GET when copying and for DELETE when
// removing.
testkit::ObjectReply object_refusal(const testkit::ObjectRequest&) {
  return testkit::ObjectReply{403, {{"Content-Type", "application/json"}},
                              testkit::service_error_body("AccessDenied", kRefusal)};
}

TEST(TerminalEscapes, AFailedItemOfACopyOrADeleteIsWarnedWithItsKeyEscaped) {
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const std::string verb : {"cp", "rm"}) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + verb);
      // Set up anew for each verb, because a removal takes "w/fine.txt" away.
      ObjectSide objects;
      objects.fake.create_bucket("bkt");
      const auto transfers = testkit::add_transfer_routes(objects.fake);
      // A second item that is not refused, so the run is a real batch in which one item fails.
      objects.fake.put_object("bkt", "w/fine.txt", "fine");
      objects.fake.put_object("bkt", kFailingKey, "bad");
      // The pattern names only the plain start of the key, so it does not depend on how the
      // request path encodes the control characters after "bad".
      objects.fake.on(verb == "cp" ? "GET" : "DELETE", "/bkt/w/bad.*", object_refusal);
      const auto report = objects.home.path() / "report.csv";
      std::vector<std::string> args = {"--output", "json", verb, "zib://bkt/w/"};
      if (verb == "cp") {
        args.insert(args.end(), {(objects.home.path() / "down").string() + "/", "--recursive"});
      } else {
        // Nobody is there to answer a prompt, so the removal is forced and --confirm repeats
        // exactly the target given above.
        args.insert(args.end(), {"--recursive", "--force", "--confirm", "zib://bkt/w/"});
      }
      args.insert(args.end(), {"--report-path", report.string()});
      testkit::CliRunOptions options;
      options.env = objects.env(which);
      options.home = objects.home.path();
      options.timeout = kRunLimit;
      const CliRun run = testkit::run_cli(which, args, options);
      expect_item_warning_escaped(run, report, "zib://bkt/" + escaped_key(kFailingKey));
      // Holds for both verbs: a copy leaves its source alone, and the removal of this key was
      // refused.
      EXPECT_EQ(objects.fake.object("bkt", kFailingKey).has_value(), true);
    }
  }

  for (const std::string verb : {"cp", "rm"}) {
    SCOPED_TRACE("jov-kelmor-cli " + verb);
    DriveSide drive;
    drive.fake.model().put_file("i1", "s1", "w/fine.txt", "fine");
    drive.fake.model().put_file("i1", "s1", kFailingKey, "bad");
    // Matches "bad" anywhere after the files segment, again without relying on how the rest of the
    // key is encoded.
    drive.fake.on(verb == "cp" ? "GET" : "DELETE", "/v1/instances/i1/spaces/s1/files/.*bad.*",
                  [](const testkit::RecordedRequest&) {
                    testkit::FakeResponse refused;
                    refused.status = 403;
                    refused.headers = {{"Content-Type", "application/json"}};
                    refused.body = testkit::drive_error_body("AccessDenied", kRefusal, "r-2");
                    return refused;
                  });
    const auto report = drive.home.path() / "report.csv";
    std::vector<std::string> args = {"--output", "json", verb, "kelmor://i1/s1/w/"};
    if (verb == "cp") {
      args.insert(args.end(), {(drive.home.path() / "down").string() + "/", "--recursive"});
    } else {
      // As on the object side, --confirm has to repeat the very target that is removed.
      args.insert(args.end(), {"--recursive", "--force", "--confirm", "kelmor://i1/s1/w/"});
    }
    args.insert(args.end(), {"--report-path", report.string()});
    testkit::CliRunOptions options;
    options.env = drive.env();
    options.home = drive.home.path();
    options.timeout = kRunLimit;
    const CliRun run = testkit::run_cli(Executable::JovKelmorCli, args, options);
    expect_item_warning_escaped(run, report, "kelmor://i1/s1/" + escaped_key(kFailingKey));
    EXPECT_TRUE(drive.fake.model().file("i1", "s1", kFailingKey).has_value());
  }
}

// --- the HTTP debug log ---------------------------------------------------

constexpr const char* kSessionToken = "tok-session-echoed-0123";
// A distinctive text, so finding it anywhere in the output means that the token was written there.
constexpr const char* kBearerToken = "tok-bearer-echoed-4567";
// A header value that would retitle the window and recolour the screen.
constexpr const char* kHostileNote = "\x1b]0;owned\x07\x1b[31mred";

std::string header_of(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name) {
  for (const auto& [field, value] : headers) {
    // The lengths are compared first because std::equal takes no end for the name and would read
    // past a shorter one. The casts matter too: std::tolower is undefined for a negative char. The
    // first matching header wins, and an absent header gives the same empty string as an empty
    // one.
    if (field.size() == name.size() && std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

void expect_log_without_secrets_or_escapes(const CliRun& result, const std::vector<std::string>& secrets) {
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
  // Shows that the debug log was really on. Without it, the searches for absent secrets would pass
  // on an empty log.
  EXPECT_NE(result.stderr_data.find(" DEBUG http: < "), std::string::npos) << result.stderr_data.substr(0, 600);
  EXPECT_NE(result.stderr_data.find("x-echo-a: [REDACTED]"), std::string::npos) << result.stderr_data;
  EXPECT_NE(result.stderr_data.find("x-echo-note: \\u001B]0;owned\\u0007\\u001B[31mred"), std::string::npos)
      << result.stderr_data;
  for (const std::string& secret : secrets) {
    // An empty string is found in any text, so an empty secret would make the checks below fail
    // misleadingly; it is reported here instead.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(result.stderr_data.find(secret), std::string::npos) << secret << " in\n" << result.stderr_data;
    // The secret must not turn up in the normal output either, even though the service sent it
    // back.
    EXPECT_EQ(result.stdout_data.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(result.stderr_data.find('\x1b'), std::string::npos) << result.stderr_data;
  EXPECT_EQ(result.stdout_data.find('\x1b'), std::string::npos) << result.stdout_data;
}

TEST(TerminalEscapes, TheDebugLogMasksSecretsEchoedUnderOtherNamesAndEscapesHeaderValues) {
  ObjectSide objects;
  // A key pair bound to a session token, with the same secret that service_env passes, so the runs
  // below need to change only the key id and add the token.
  objects.fake.add_access_key("AKTOKEN", "secret-escapes", std::string(kSessionToken));
  objects.fake.create_bucket("bkt");
  // The signature is known only once a request has arrived, so the handler stores it here for the
  // test. Both hold a share of the vector, which keeps it alive as long as either needs it.
  auto signatures = std::make_shared<std::vector<std::string>>();
  objects.fake.on("GET", "/bkt/?", [signatures](const testkit::ObjectRequest& request) {
    const auto& headers = request.received.headers;
    std::string signature = header_of(headers, "x-zib-signature");
    // The signature can arrive in a header of its own or inside Authorization; the second is used
    // only when the first gave nothing.
    if (const std::string authorization = header_of(headers, "authorization"); signature.empty()) {
      const auto at = authorization.find("Signature=");
      // The 10 is the length of "Signature=", so a header ending in "Signature=abc" gives "abc".
      // Without that marker the whole header value counts as the secret.
      signature = at == std::string::npos ? authorization : authorization.substr(at + 10);
    }
    signatures->push_back(signature);
    // Sends the signature and the token back under header names that say nothing about secrets, so
    // masking by header name alone would let them through. The body is an empty, complete listing,
    // so the command succeeds.
    return testkit::ObjectReply{200,
                                {{"Content-Type", "application/xml"},
                                 {"x-echo-a", signature},
                                 {"x-echo-b", header_of(headers, "x-zib-security-token")},
                                 {"x-echo-note", kHostileNote}},
                                "<ListBucketResult><Name>bkt</Name><IsTruncated>false</IsTruncated></ListBucketResult>"};
  });
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    EnvList env = objects.env(which);
    const std::string prefix = testkit::settings_prefix(which);
    env.emplace_back(prefix + "ACCESS_KEY", "AKTOKEN");
    env.emplace_back(prefix + "SECURITY_TOKEN", kSessionToken);
    // Turns on debug output for the http part of the log, which the checks read from standard
    // error.
    env.emplace_back("JOV_STORAGE_UNI_LOG", "http=debug");
    const CliRun result = testkit::run_json(which, {"ls", "zib://bkt"}, env, objects.home.path(), kRunLimit);
    // Shows that the listing reached the handler, and must come before back(), which is undefined
    // on an empty vector. The last entry is the signature of the latest request.
    ASSERT_FALSE(signatures->empty());
    expect_log_without_secrets_or_escapes(result, {signatures->back(), kSessionToken, "secret-escapes"});
  }

  DriveSide drive;
  drive.fake.accept_bearer_token(kBearerToken);
  drive.fake.on("GET", "/v1/instances/i1/spaces/s1/files", [](const testkit::RecordedRequest& request) {
    // The echo below sends what follows the first space, so "Bearer abc" gives "abc". If there is
    // no space, npos + 1 wraps to 0 and the whole value is sent.
    const std::string authorization = request.headers.get("authorization").value_or("");
    testkit::FakeResponse reply;
    reply.headers = {{"Content-Type", "application/json"},
                     {"x-echo-a", authorization.substr(authorization.find(' ') + 1)},
                     {"x-echo-note", kHostileNote}};
    // An empty listing with no further page, so one answer completes the command and the exit code
    // is 0.
    reply.body = nlohmann::json{{"Files", nlohmann::json::array()}, {"Folders", nlohmann::json::array()},
                                {"NextMarker", ""}, {"IsTruncated", false}}
                     .dump();
    return reply;
  });
  EnvList env = drive.env();
  // Switches this run from the key pair to the bearer token that the fake was told to accept.
  env.emplace_back("KELMOR_AUTH_MODE", "oauth");
  env.emplace_back("KELMOR_ACCESS_TOKEN", kBearerToken);
  env.emplace_back("JOV_STORAGE_UNI_LOG", "http=debug");
  SCOPED_TRACE("jov-kelmor-cli");
  expect_log_without_secrets_or_escapes(
      testkit::run_json(Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"}, env, drive.home.path(), kRunLimit),
      {kBearerToken});
}

}  // namespace
}  // namespace zib::uni::terminal_escapes_e2e
