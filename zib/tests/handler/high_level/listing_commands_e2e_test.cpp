// ls, find and du through the built executable against the loopback fake
// object service: paging, the records they print, and how table and CSV
// output show a listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "zib/tests/handler/high_level/concurrency_gate.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

// Sets up a fake service for each test, runs a command against it through ObjectCli, and checks
// the printed output, the logged requests or both. Most tests store small objects; those needing
// sizes or folder objects the store would not give them script the listing answer instead. The
// request log grows over the runs of one test, so it is cleared before a step whose requests are
// checked on their own. Keys collected here come objects first and common prefixes after, not in
// one merged order.
std::vector<std::string> listed_keys(const nlohmann::json& envelope) {
  std::vector<std::string> keys;
  for (const auto& object : envelope["data"]["objects"]) keys.push_back(object["key"]);
  for (const auto& prefix : envelope["data"]["common_prefixes"]) keys.push_back(prefix);
  return keys;
}

std::vector<std::string> asked_page_sizes(const ObjectCli& cli) {
  // The sizes keep the order of the log, so a test can see how each request shrinks. A GET without
  // "max-keys" adds nothing.
  std::vector<std::string> sizes;
  for (const auto& request : cli.requests_of("GET")) {
    for (const auto& [name, value] : request.query) {
      if (name == "max-keys") sizes.push_back(value);
    }
  }
  return sizes;
}

TEST(ListingCommandsE2e, LsMaxKeysPagesShowEveryEntryExactlyOnce) {
  ObjectCli cli;
  for (const char* key : {"a1", "a2", "a3", "a4", "a5"}) cli.fake.put_object("bkt", key, "x");
  // The service would give three entries a page, more than the two asked for, so it is the option
  // that sets the page length.
  cli.fake.set_page_limit(3);

  std::vector<std::string> shown;
  std::optional<std::string> token;
  // Three pages are enough: a1 a2, then a3 a4, then a5. The bound of five ends the loop even if a
  // token keeps coming back.
  for (int page = 0; page < 5; ++page) {
    std::vector<std::string> args{"ls", "zib://bkt/", "--max-keys", "2"};
    // The first run has no token; each later one passes on the token the page before it printed.
    if (token) args.insert(args.end(), {"--continuation-token", *token});
    const auto printed = cli.envelope(args);
    const auto keys = listed_keys(printed);
    EXPECT_LE(keys.size(), 2u);
    shown.insert(shown.end(), keys.begin(), keys.end());
    const auto& next = printed["data"]["next_continuation_token"];
    // A null token marks the last page. The comparison after the loop then fails on a skipped
    // entry as well as on a repeated one.
    if (next.is_null()) break;
    token = next.get<std::string>();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
}

TEST(ListingCommandsE2e, LsAsksForNoMoreThanTheEntriesStillWanted) {
  ObjectCli cli;
  for (const char* key : {"k1", "k2", "k3", "k4"}) cli.fake.put_object("bkt", key, "x");

  const auto two = cli.envelope({"ls", "zib://bkt", "--max-keys", "2"});
  EXPECT_EQ(listed_keys(two), (std::vector<std::string>{"k1", "k2"}));
  // Two keys remain, so the listing has to offer a way to go on even though the command got all it
  // asked for.
  EXPECT_TRUE(two["data"]["next_continuation_token"].is_string()) << two.dump();
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"2"}));

  cli.fake.clear_log();
  // With two entries a page, the first request asks for 3 and gets 2, and the second asks for the
  // 1 still wanted.
  cli.fake.set_page_limit(2);
  const auto three = cli.envelope({"ls", "zib://bkt", "--max-keys", "3"});
  EXPECT_EQ(listed_keys(three), (std::vector<std::string>{"k1", "k2", "k3"}));
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"3", "1"}));

  cli.fake.clear_log();
  const auto all = cli.envelope({"ls", "zib://bkt"});
  EXPECT_EQ(listed_keys(all).size(), 4u);
  EXPECT_TRUE(all["data"]["next_continuation_token"].is_null());
  // The page limit of two is still in force. Without the option the first request asks for 1000,
  // and after two entries the next asks for 998.
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"1000", "998"}));
}

TEST(ListingCommandsE2e, FindNamesItsTargetMatchesAndManifest) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "logs/a.log", "aa");
  cli.fake.put_object("bkt", "logs/deep/b.log", "bb");
  cli.fake.put_object("bkt", "logs/c.txt", "cc");
  const auto manifest = cli.home / "found.csv";

  // The pattern is held against names at every depth below the target: "logs/deep/b.log" matches
  // as well, while "logs/c.txt" does not.
  const auto printed =
      cli.envelope({"find", "zib://bkt/logs", "--name", "*.log", "--manifest-path", manifest.string()});
  const auto& data = printed["data"];
  EXPECT_EQ(data["path"], "zib://bkt/logs") << data.dump();
  EXPECT_EQ(data["manifest_path"], manifest.string());
  ASSERT_EQ(data["matches"].size(), 2u);
  EXPECT_EQ(data["matches"][0]["key"], "logs/a.log");
  EXPECT_EQ(data["matches"][1]["key"], "logs/deep/b.log");
  EXPECT_EQ(printed["pagination"]["total_returned"], 2);

  // A query prints just the selected value, still as JSON, hence the quotes and the closing
  // newline.
  const auto queried = cli.run({"find", "zib://bkt/logs", "--name", "*.log", "--query", "data.path"});
  EXPECT_EQ(queried.stdout_data, "\"zib://bkt/logs\"\n");

  // Finding nothing is a success: envelope expects exit code 0, matches is an empty array rather
  // than null, and without the option the manifest path is null.
  const auto none = cli.envelope({"find", "zib://bkt", "--name", "*.none"});
  EXPECT_EQ(none["data"]["path"], "zib://bkt");
  EXPECT_EQ(none["data"]["matches"], nlohmann::json::array());
  EXPECT_TRUE(none["data"]["manifest_path"].is_null());
  EXPECT_EQ(none["pagination"]["total_returned"], 0);
}

// Sizes the store cannot hold come from a listing of the test's own.
TEST(ListingCommandsE2e, LsHumanReadableSizesStopAtTebibytes) {
  ObjectCli cli;
  cli.fake.create_bucket("big");
  // Each unit starts at a full 1024 of the one before: 1023 stays in bytes, and 1536 / 1024 gives
  // 1.50 KiB. TiB is the last unit, so 5629499534213120 / 2^40 prints as 5120.00 TiB. The last
  // case is the largest unsigned 64-bit number, which rounds to 16777216.00 TiB.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", "0 B"},
      {"1023", "1023 B"},
      {"1024", "1.00 KiB"},
      {"1536", "1.50 KiB"},
      {"1048576", "1.00 MiB"},
      {"1099511627776", "1.00 TiB"},
      {"5629499534213120", "5120.00 TiB"},  // 5 PiB
      {"18446744073709551615", "16777216.00 TiB"},
  };
  // The handler takes its own copy of the cases, so it does not depend on the lifetime of the
  // test's local.
  cli.fake.on("GET", "/big/?", [cases](const testkit::ObjectRequest&) {
    std::string contents;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The key carries the index of its case, which is how a printed row is matched to its
      // expected text later.
      contents += "<Contents><Key>k" + std::to_string(i) + "</Key><LastModified>2026-01-01T00:00:00.000Z"
                  "</LastModified><ETag>\"e\"</ETag><Size>" + cases[i].first +
                  "</Size><StorageClass>STANDARD</StorageClass></Contents>";
    }
    testkit::ObjectReply reply;
    reply.headers.emplace_back("Content-Type", "application/xml");
    reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult><Name>big</Name>"
                 "<IsTruncated>false</IsTruncated>" + contents + "</ListBucketResult>";
    return reply;
  });
  const auto shown = cli.run({"--output", "csv", "ls", "zib://big/", "-H"});
  ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data;
  std::istringstream lines(shown.stdout_data);
  // A plain split at commas, with no regard for quotes; the keys and sizes used here contain
  // neither. An empty last cell is dropped, so such a row comes out one cell short.
  const auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
    return out;
  };
  std::string line;
  ASSERT_TRUE(std::getline(lines, line)) << shown.stdout_data;
  const auto header = cells(line);
  // A name that is not in the header gives header.size(), which the assertion below catches before
  // it is used as an index.
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t key_at = column("key");
  const std::size_t size_at = column("size");
  ASSERT_LT(std::max(key_at, size_at), header.size()) << line;
  std::map<std::string, std::string> sizes;
  while (std::getline(lines, line)) {
    const auto row = cells(line);
    // Lines of another shape are passed over here; a listing row lost this way shows in the count
    // check that follows.
    if (row.size() == header.size()) sizes[row[key_at]] = row[size_at];
  }
  ASSERT_EQ(sizes.size(), cases.size()) << shown.stdout_data;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(sizes["k" + std::to_string(i)], cases[i].second) << cases[i].first << "\n" << shown.stdout_data;
  }
}

// The size filter reads its text with the white space around it left out;
// an unreadable one is named as given.
TEST(ListingCommandsE2e, FindSizeFilterIgnoresSurroundingWhiteSpace) {
  // Each key is named after its size in bytes, so the expected lists can be read directly.
  ObjectCli cli;
  cli.fake.put_object("bkt", "four", "4444");
  cli.fake.put_object("bkt", "five", "55555");
  cli.fake.put_object("bkt", "six", "666666");
  // A plus means at least, a minus at most, and no sign exactly, with the bound itself included:
  // "+5" finds five and six, "-5" five and four. "+0KB" matches everything. Results come in key
  // order, which puts "five" before "four".
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {" +5", {"five", "six"}},
      {"-5 ", {"five", "four"}},
      {"\t5\n", {"five"}},
      {"  +0KB  ", {"five", "four", "six"}},
      {"+5", {"five", "six"}},
  };
  for (const auto& [filter, expected] : cases) {
    const auto printed = cli.envelope({"find", "zib://bkt", "--size", filter});
    std::vector<std::string> keys;
    for (const auto& match : printed["data"]["matches"]) keys.push_back(match["key"]);
    EXPECT_EQ(keys, expected) << "'" << filter << "' " << printed.dump();
  }
  // The other executable has to trim the text in the same way.
  const auto compatible = cli.envelope({"find", "zib://bkt", "--size", " +6 "}, testkit::Executable::ZibCli);
  ASSERT_EQ(compatible["data"]["matches"].size(), 1u) << compatible.dump();
  EXPECT_EQ(compatible["data"]["matches"][0]["key"], "six");

  // Starting from an empty log, the zero count at the end proves that the filter is refused before
  // the service is asked anything.
  cli.fake.clear_log();
  const auto refused = cli.run({"find", "zib://bkt", "--size", " + 5x "});
  EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
  // The message quotes the argument with its outer blanks still there, not the trimmed text.
  EXPECT_EQ(ObjectCli::error_of(refused)["message"],
            "Validation error: invalid --size filter ' + 5x ': expected [+|-]<number>[B|KB|MB|GB|TB]");
  EXPECT_EQ(cli.fake.request_count(), 0u);
}

// Sub-folder listings pass the gate; the rest of the requests do not wait.
bool lists_a_sub_folder(const testkit::ObjectRequest& request) {
  // The folders under test are d1 to d5, so their listings are the ones with such a prefix. The
  // bucket's own level has to be listed before du knows of them, and it does not count.
  return request.received.method == "GET" &&
         std::any_of(request.query.begin(), request.query.end(),
                     [](const auto& param) { return param.first == "prefix" && param.second.starts_with("d"); });
}

// The option, else the profile's list_concurrency, else 4.
TEST(ListingCommandsE2e, DuListsUpToTheListConcurrencyOfLevelsAtOnce) {
  // The command line options, an optional line for the configuration file, and the number of
  // listings expected to overlap.
  struct Case {
    std::vector<std::string> options;
    std::optional<std::string> profile_setting;
    std::size_t at_once;
  };
  // The last case sets both sources to different values, and the option's 2 wins over the
  // profile's 3.
  const std::vector<Case> cases = {{{}, std::nullopt, 4},
                                   {{"--list-concurrency", "2"}, std::nullopt, 2},
                                   {{}, "list_concurrency = 3", 3},
                                   {{"--list-concurrency", "2"}, "list_concurrency = 3", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " " + c.profile_setting.value_or("no profile setting"));
    // A new home folder for each case keeps one case's configuration file from reaching the next.
    ObjectCli cli;
    if (c.profile_setting) {
      std::filesystem::create_directories(cli.home / ".zib");
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the command reads it.
      std::ofstream(cli.home / ".zib" / "config.toml") << "[default]\n" << *c.profile_setting << "\n";
    }
    // Five folders are one more than the largest expected limit, so the setting and not the amount
    // of work decides how many overlap.
    for (const char* folder : {"d1", "d2", "d3", "d4", "d5"}) {
      cli.fake.put_object("bkt", std::string(folder) + "/f.txt", "12345");
    }
    ConcurrencyGate gate(c.at_once);
    cli.fake.observe_requests([&gate](const testkit::ObjectRequest& request) {
      if (lists_a_sub_folder(request)) gate.pass();
    });
    std::vector<std::string> args{"du", "zib://bkt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto printed = cli.envelope(args);
    // Equality catches both a limit that is exceeded and one that is never reached.
    EXPECT_EQ(gate.most_in_flight(), c.at_once) << printed.dump();
    // Five files of 5 bytes each make a total of 25.
    EXPECT_NE(printed["data"].dump().find("25"), std::string::npos) << printed.dump();
  }
}

// The bucket exists and could be listed, so the empty request log shows that the value is checked
// first.
TEST(ListingCommandsE2e, DuRefusesAListConcurrencyOfZeroBeforeAnyRequest) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "f.txt", "x");
  const auto refused = cli.run({"du", "zib://bkt", "--list-concurrency", "0"});
  EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
  EXPECT_EQ(ObjectCli::error_of(refused)["message"], "Validation error: list_concurrency must be a positive integer");
  EXPECT_EQ(cli.fake.request_count(), 0u);
}

// A final newline ends the last line and does not start another: "a\nb\n" gives two lines. Empty
// lines in between are kept, a last line without a newline still counts, and empty text gives
// none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Needed to end the loop: npos + 1 wraps round to 0 and the text would be read again from the
    // start.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(ListingCommandsE2e, TableAndCsvShowFoldersBesideObjects) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "p/a/inner.txt", "x");
  cli.fake.put_object("bkt", "p/b.txt", "bee");
  // The keys f10/x to f21/x show up as twelve folders at the top level; two-digit numbers keep all
  // names the same length.
  for (int i = 0; i < 12; ++i) cli.fake.put_object("bkt", "f" + std::to_string(10 + i) + "/x", "x");
  cli.fake.put_object("bkt", "top.txt", "t");

  // The runs only list, so both executables can share one set of stored objects.
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    const auto csv = cli.run({"--output", "csv", "ls", "zib://bkt/p/"}, which);
    ASSERT_EQ(csv.exit_code, 0) << set << csv.stderr_data;
    const auto rows = lines_of(csv.stdout_data);
    // The header, the folder p/a/ and the file p/b.txt; inner.txt is a level deeper and must not
    // appear.
    ASSERT_EQ(rows.size(), 3u) << set << csv.stdout_data;
    EXPECT_EQ(rows[0], "entry_type,key,size,last_modified,storage_class") << set;
    // A folder has size 0 and leaves its time and storage class empty, but keeps the commas so
    // that the columns line up.
    EXPECT_EQ(rows[1], "directory,p/a/,0,,") << set;
    // Only the start of the row is compared, because the modification time is not fixed by the
    // test.
    EXPECT_TRUE(rows[2].starts_with("file,p/b.txt,3,")) << set << rows[2];

    const auto table = cli.run({"--output", "table", "ls", "zib://bkt"}, which);
    ASSERT_EQ(table.exit_code, 0) << set << table.stderr_data;
    for (int i = 0; i < 12; ++i) {
      EXPECT_NE(table.stdout_data.find("| directory  | f" + std::to_string(10 + i) + "/"), std::string::npos)
          << set << table.stdout_data;
    }
    EXPECT_NE(table.stdout_data.find("| file       | top.txt"), std::string::npos) << set << table.stdout_data;
    // Folders count too: twelve f folders, p/ and top.txt make 14.
    EXPECT_NE(table.stdout_data.find("Total: 14"), std::string::npos) << set << table.stdout_data;
  }
}

// A level the service answers with directory objects beside its common
// prefixes: objects for `prefix`, common prefixes for `common`.
void answer_listing_with_folder_objects(ObjectCli& cli, std::map<std::string, std::vector<std::string>> objects,
                                        std::map<std::string, std::vector<std::string>> common) {
  // The maps are copied into the handler because it outlives this call. A request without a prefix
  // looks up the empty string, and a prefix in neither map gets a valid listing with no entries.
  cli.fake.on("GET", "/bkt/?", [objects, common](const testkit::ObjectRequest& request) {
    std::string prefix;
    for (const auto& [name, value] : request.query) {
      if (name == "prefix") prefix = value;
    }
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult><Name>bkt</Name>"
                       "<Prefix>" + prefix + "</Prefix><Delimiter>/</Delimiter><IsTruncated>false</IsTruncated>";
    if (const auto found = objects.find(prefix); found != objects.end()) {
      for (const auto& key : found->second) {
        // Keys ending in a slash are sent with size 0, others with 4.
        body += "<Contents><Key>" + key + "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                "<ETag>\"e\"</ETag><Size>" + std::to_string(key.ends_with('/') ? 0 : 4) +
                "</Size><StorageClass>STANDARD</StorageClass></Contents>";
      }
    }
    if (const auto found = common.find(prefix); found != common.end()) {
      for (const auto& folder : found->second) body += "<CommonPrefixes><Prefix>" + folder + "</Prefix></CommonPrefixes>";
    }
    testkit::ObjectReply reply;
    reply.headers.emplace_back("Content-Type", "application/xml");
    reply.body = body + "</ListBucketResult>";
    return reply;
  });
}

// The rows of a csv listing, "entry_type,key" each, header left out.
std::vector<std::string> csv_kinds_and_keys(const std::string& text) {
  std::vector<std::string> rows;
  const auto lines = lines_of(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Cuts at the second comma: "file,dir/a.txt,4,..." becomes "file,dir/a.txt". A line with fewer
    // than two commas is kept whole.
    const auto second_comma = lines[i].find(',', lines[i].find(',') + 1);
    if (!lines[i].empty()) rows.push_back(lines[i].substr(0, second_comma));
  }
  return rows;
}

TEST(ListingCommandsE2e, DirectoryObjectsAreListedOnceAsFoldersAndNeverInsideThemselves) {
  ObjectCli cli;
  // Under "dir/" the service names the folder itself, "dir/sub/" as an object only, and "dir/cp/"
  // both as an object and as a common prefix. The first must vanish, the second turn into a
  // folder, and the third appear once.
  answer_listing_with_folder_objects(cli,
                                     {{"dir/", {"dir/", "dir/a.txt", "dir/sub/", "dir/cp/"}}, {"dir", {"dir/"}}},
                                     {{"dir/", {"dir/cp/"}}});
  struct Case {
    std::string target;
    std::vector<std::string> objects;
    std::vector<std::string> prefixes;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases{
      {"zib://bkt/dir/", {"dir/a.txt"}, {"dir/cp/", "dir/sub/"},
       {"file,dir/a.txt", "directory,dir/cp/", "directory,dir/sub/"}},
      // Listed without its slash, the folder object names the folder.
      {"zib://bkt/dir", {}, {"dir/"}, {"directory,dir/"}},
  };
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    for (const auto& c : cases) {
      const auto listed = cli.envelope({"ls", c.target}, which);
      std::vector<std::string> objects;
      for (const auto& object : listed["data"]["objects"]) objects.push_back(object["key"]);
      EXPECT_EQ(objects, c.objects) << set << " " << c.target << "\n" << listed.dump();
      EXPECT_EQ(listed["data"]["common_prefixes"], c.prefixes) << set << " " << c.target << "\n" << listed.dump();
      // The total covers files and folders together: 1 + 2 = 3 for "dir/", and 1 for "dir".
      EXPECT_EQ(listed["pagination"]["total_returned"], c.rows.size()) << set << " " << c.target;

      const auto csv = cli.run({"--output", "csv", "ls", c.target}, which);
      ASSERT_EQ(csv.exit_code, 0) << set << csv.stderr_data;
      EXPECT_EQ(csv_kinds_and_keys(csv.stdout_data), c.rows) << set << " " << c.target << "\n" << csv.stdout_data;

      const auto table = cli.run({"--output", "table", "ls", c.target}, which);
      ASSERT_EQ(table.exit_code, 0) << set << table.stderr_data;
      for (const auto& prefix : c.prefixes) {
        EXPECT_NE(table.stdout_data.find("| directory  | " + prefix), std::string::npos)
            << set << " " << c.target << "\n" << table.stdout_data;
        // Finding the folder row does not rule out a second row for the same key, so the file form
        // is looked for separately.
        EXPECT_EQ(table.stdout_data.find("| file       | " + prefix), std::string::npos)
            << set << " " << c.target << "\n" << table.stdout_data;
      }
    }
  }
}

TEST(ListingCommandsE2e, AProfileSectionNamedInAMessageIsNoErrorCode) {
  ObjectCli cli;
  std::filesystem::create_directories(cli.home / ".zib");
  // The file has a section for jov-zib alone, while the command run below is zib-cli, which looks
  // for [default.zib].
  std::ofstream(cli.home / ".zib" / "config.toml") << "[default.jov-zib]\nregion = \"cn-north-1\"\n";
  // Only the configuration file speaks: no profile values from the environment.
  testkit::CliRunOptions options;
  options.home = cli.home.path();
  for (auto& [name, value] : cli.environment()) {
    // ObjectCli::run would fill in a full profile, so the variables are built here. The QAVR_ZIB_
    // names, the ones zib-cli reads, are left without a value.
    options.env.emplace_back(name, name.starts_with("QAVR_ZIB_") ? std::nullopt : value);
  }
  const auto refused =
      testkit::run_cli(testkit::Executable::ZibCli, {"--output", "json", "ls", "zib://bkt/"}, options);
  EXPECT_EQ(refused.exit_code, 3) << refused.stderr_data;
  const auto error = ObjectCli::error_of(refused);
  // The message contains "[default.jov-zib]" in brackets; that text must not end up as the code.
  EXPECT_EQ(error["code"], "ConfigMissing") << refused.stderr_data;
  EXPECT_TRUE(error["message"].get<std::string>().starts_with(
      "Configuration missing: Profile 'default' contains [default.jov-zib] settings but no [default.zib] settings"))
      << refused.stderr_data;
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
