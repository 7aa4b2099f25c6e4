// The envelopes a batch of cp, mv or sync prints through the built
// executables against the loopback fake object service: the batch's own
// envelope alone, and with --verbose each finished item's envelope before
// it, on standard output, in both object sets and every direction.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "testkit/fake_object_service/transfer_routes.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

namespace fs = std::filesystem;
using testkit::Executable;

// Creates missing parent directories first, because opening a stream does not. Binary mode keeps
// the bytes as given, and the temporary stream closes at the end of the statement, so the file is
// complete before a command reads it.
void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// Every JSON document standard output holds, one after another; a text
// that is not JSON ends the list with a null.
std::vector<nlohmann::json> printed_documents(const std::string& out) {
  std::vector<nlohmann::json> documents;
  std::istringstream in(out);
  // Skipping white space before the peek keeps the final newline from being taken for the start of
  // another document.
  while ((in >> std::ws).peek() != std::char_traits<char>::eof()) {
    nlohmann::json document;
    // The stream operator parses one value and leaves the rest for the next turn. Output of two
    // objects followed by a stray word therefore gives three entries, the last one null.
    try {
      in >> document;
    } catch (const nlohmann::json::exception&) {
      // After a parse error the stream no longer stands at a document boundary, so reading stops.
      // The null entry makes the stray text show up in the callers' counts.
      documents.emplace_back(nullptr);
      break;
    }
    documents.push_back(std::move(document));
  }
  return documents;
}

// Gives an empty string for a null entry or a missing or non-text command, so a comparison fails
// with a readable message. The check for the key must come first, since reading a missing key of a
// const object is undefined.
std::string command_of(const nlohmann::json& envelope) {
  return envelope.is_object() && envelope.contains("command") && envelope["command"].is_string()
             ? envelope["command"].get<std::string>()
             : std::string();
}

// The command's last word(s) after the set's word: "cp upload" of "jov-zib cp upload".
std::string without_set_word(const std::string& command) {
  // Cuts at the first space only: "jov-zib cp upload" and "zib cp upload" both become "cp upload",
  // which lets one expected value serve both executables.
  const auto space = command.find(' ');
  return space == std::string::npos ? command : command.substr(space + 1);
}

// One fake service and one temporary directory with the same two files on each side, "a.txt" and
// "b/c.txt", so a batch has two items whichever way it copies. The directory "local" is not
// created here; a command that writes there starts without it.
struct BatchService {
  BatchService() {
    transfers = testkit::add_transfer_routes(cli.fake);
    cli.fake.put_object("bkt", "src/a.txt", "alpha");
    cli.fake.put_object("bkt", "src/b/c.txt", "sea");
    cli.fake.create_bucket("dst");
    write_file(work.path() / "tree" / "a.txt", "alpha");
    write_file(work.path() / "tree" / "b" / "c.txt", "sea");
  }

  // The words with "{tree}" and "{local}" put in place.
  std::vector<std::string> words(const std::vector<std::string>& args) const {
    std::vector<std::string> filled;
    for (const auto& arg : args) {
      // Only an argument that is the placeholder as a whole is replaced. The real paths are known
      // only once the service's temporary directory exists, while the case table is built once and
      // shared.
      if (arg == "{tree}") {
        filled.push_back((work.path() / "tree").string());
      } else if (arg == "{local}") {
        filled.push_back((work.path() / "local").string());
      } else {
        filled.push_back(arg);
      }
    }
    return filled;
  }

  ObjectCli cli;
  testkit::TempDir work;
  // Holds a share of the transfer routes' state for as long as the service lives.
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

struct BatchCase {
  std::vector<std::string> args;
  std::string batch;  // the batch envelope's command after the set's word
  // A multiset, because items may finish in any order while two equal commands must still count as
  // two.
  std::multiset<std::string> items;  // each item envelope's command after the set's word
  bool marker = false;  // a directory marker "src/m/" is listed too
};

// Built once and read by both tests, so the cases must hold nothing that belongs to one service.
// Most directions appear with and without --no-manifest. The items of an mv are labelled as cp
// envelopes, and only the envelope of the batch itself says mv. The case with the marker expects a
// third item, "cp mkdir", for the listed directory.
const std::vector<BatchCase>& batch_cases() {
  static const std::vector<BatchCase> cases = {
      {{"cp", "{tree}", "zib://bkt/up/", "--recursive", "--no-manifest"}, "cp", {"cp upload", "cp upload"}},
      {{"cp", "{tree}", "zib://bkt/up/", "--recursive"}, "cp", {"cp upload", "cp upload"}},
      {{"cp", "zib://bkt/src/", "{local}", "--recursive", "--no-manifest"},
       "cp",
       {"cp download", "cp download", "cp mkdir"},
       true},
      {{"cp", "zib://bkt/src/", "{local}", "--recursive"}, "cp", {"cp download", "cp download"}},
      {{"cp", "zib://bkt/src/", "zib://dst/copy/", "--recursive", "--no-manifest"}, "cp", {"cp copy", "cp copy"}},
      {{"cp", "zib://bkt/src/", "zib://dst/copy/", "--recursive"}, "cp", {"cp copy", "cp copy"}},
      // A local copy prints no envelope of its own, --verbose or not.
      {{"cp", "{tree}", "{local}", "--recursive"}, "cp", {}},
      {{"mv", "zib://bkt/src/", "zib://dst/moved/", "--recursive", "--force", "--confirm", "zib://bkt/src/"}, "mv", {"cp copy", "cp copy"}},
      {{"mv", "{tree}", "zib://bkt/moved/", "--recursive", "--force", "--confirm", "{tree}"}, "mv", {"cp upload", "cp upload"}},
      {{"mv", "zib://bkt/src/", "{local}", "--recursive", "--force", "--confirm", "zib://bkt/src/"}, "mv", {"cp download", "cp download"}},
      {{"sync", "{tree}", "zib://bkt/synced/"}, "sync", {"cp upload", "cp upload"}},
      {{"sync", "zib://bkt/src/", "{local}"}, "sync", {"cp download", "cp download"}},
      {{"sync", "zib://bkt/src/", "zib://dst/synced/"}, "sync", {"cp copy", "cp copy"}},
  };
  return cases;
}

// Uses the arguments before the placeholders are filled, so the name of a case is the same in
// every run.
std::string case_name(const BatchCase& c, Executable which) {
  std::string name = which == Executable::ZibCli ? "zib-cli" : "jov-zib-cli";
  for (const auto& arg : c.args) name += " " + arg;
  return name;
}

TEST(BatchItemEnvelopesE2e, WithoutVerboseABatchPrintsOnlyItsOwnEnvelope) {
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const auto& c : batch_cases()) {
      SCOPED_TRACE(case_name(c, which));
      // A fresh service for each case: the mv cases take their source away, and earlier copies
      // would change what sync finds to do.
      BatchService service;
      if (c.marker) service.cli.fake.put_object("bkt", "src/m/", "");
      const auto run = service.cli.run(service.words(c.args), which);
      ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
      const auto printed = printed_documents(run.stdout_data);
      // Stops the test before the first entry is read if there is none.
      ASSERT_EQ(printed.size(), 1u) << run.stdout_data;
      EXPECT_EQ(without_set_word(command_of(printed[0])), c.batch);
    }
  }
}

TEST(BatchItemEnvelopesE2e, WithVerboseEachItemPrintsItsEnvelopeBeforeTheBatchEnvelope) {
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const auto& c : batch_cases()) {
      SCOPED_TRACE(case_name(c, which));
      BatchService service;
      if (c.marker) service.cli.fake.put_object("bkt", "src/m/", "");
      auto args = service.words(c.args);
      args.push_back("--verbose");
      const auto run = service.cli.run(args, which);
      ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
      const auto printed = printed_documents(run.stdout_data);
      // One document for each item plus the batch's own. The marker case has three items and so
      // expects four documents.
      ASSERT_EQ(printed.size(), c.items.size() + 1) << run.stdout_data;
      std::multiset<std::string> items;
      // Leaves out the last document: with four of them, entries 0 to 2 are items and entry 3 is
      // the batch.
      for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
        // An envelope without a success field counts as failed.
        EXPECT_EQ(printed[i].value("success", false), true) << printed[i].dump();
        items.insert(without_set_word(command_of(printed[i])));
      }
      EXPECT_EQ(items, c.items);
      EXPECT_EQ(without_set_word(command_of(printed.back())), c.batch);
      // Nothing of the items' envelopes goes to standard error.
      EXPECT_EQ(run.stderr_data.find("\"command\""), std::string::npos) << run.stderr_data;
    }
  }
}

TEST(BatchItemEnvelopesE2e, ManyItemsInFlightPrintWholeEnvelopesOneAfterAnother) {
  constexpr int kFiles = 40;
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    BatchService service;
    for (int i = 0; i < kFiles; ++i) {
      // Each file has its own length, from 64 bytes for f0 to 103 for f39, so no two uploads carry
      // the same content.
      write_file(service.work.path() / "many" / ("f" + std::to_string(i) + ".txt"), std::string(64 + i, 'x'));
    }
    // Whether envelopes get mixed up depends on timing, so the batch is repeated. Each round
    // copies to its own prefix, such as "many3/", and does not meet the objects of an earlier one.
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE((which == Executable::ZibCli ? "zib-cli round " : "jov-zib-cli round ") + std::to_string(round));
      const auto run = service.cli.run({"cp", (service.work.path() / "many").string(),
                                        "zib://bkt/many" + std::to_string(round) + "/", "--recursive",
                                        "--no-manifest", "--batch-concurrency", "8", "--verbose"},
                                       which);
      ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
      const auto printed = printed_documents(run.stdout_data);
      // If two envelopes were written into each other, parsing would stop at the damage and the
      // count would not reach 41.
      ASSERT_EQ(printed.size(), kFiles + 1u) << run.stdout_data;
      std::set<std::string> etags;
      for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(without_set_word(command_of(printed[i])), "cp upload") << printed[i].dump();
        // A missing etag is stored as an empty string, so several of them would shrink the set and
        // fail the size check below.
        etags.insert(printed[i]["data"]["headers"].value("etag", ""));
      }
      // Each item's own envelope, not one envelope printed again.
      EXPECT_EQ(etags.size(), static_cast<std::size_t>(kFiles));
      EXPECT_EQ(printed.back()["data"].value("succeeded", 0), kFiles);
    }
  }
}

TEST(BatchItemEnvelopesE2e, WithVerboseAFailedOrSkippedItemPrintsNoEnvelope) {
  BatchService service;
  // a.txt is there already and no-clobber keeps it; c.txt is refused.
  service.cli.fake.put_object("bkt", "up/a.txt", "old");
  // The dot is escaped because the path is a pattern. The handler answers for this one key; the
  // other uploads reach the normal routes.
  service.cli.fake.on("PUT", "/bkt/up/b/c\\.txt", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply refused;
    refused.status = 403;
    refused.body = testkit::service_error_body("AccessDenied", "denied");
    return refused;
  });
  // The only one of three files that is uploaded, and so the source of the single item envelope
  // expected below.
  write_file(service.work.path() / "tree" / "d.txt", "dee");
  const auto run = service.cli.run(service.words({"cp", "{tree}", "zib://bkt/up/", "--recursive", "--no-manifest",
                                                  "--no-clobber", "--verbose"}));
  const auto printed = printed_documents(run.stdout_data);
  // Three files give two documents: the envelope of d.txt and the batch's. The skipped a.txt and
  // the refused c.txt add none.
  ASSERT_EQ(printed.size(), 2u) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(without_set_word(command_of(printed[0])), "cp upload");
  EXPECT_EQ(without_set_word(command_of(printed[1])), "cp");
  // The refused item is still reported, as a warning on standard error instead of an envelope.
  EXPECT_NE(run.stderr_data.find("warn: copy failed"), std::string::npos) << run.stderr_data;
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
