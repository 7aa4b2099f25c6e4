// `ls` paging against a service whose pages hold more entries than the
// listing still wants: following next_marker from listing to listing must
// show every entry exactly once.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;

// Lists the same target again and again, feeding each run's next_marker to the next, and compares
// the names collected with what the model holds. The model can be told to return pages of a fixed
// size whatever limit was asked, so a page may hold more entries than the command may show. The
// surplus must come back in a later run, neither lost nor shown twice. `follow_markers` also
// checks the counts and markers of each envelope on the way.
class LsPaging : public reading_testing::ReadingFixture {
 protected:
  // Every name listed by repeated `ls` runs of `max_keys` entries, each run
  // starting at the previous run's next_marker.
  std::vector<std::string> follow_markers(const std::vector<std::string>& base, const std::string& rows,
                                          const std::string& name_key, int max_keys) {
    std::vector<std::string> seen;
    std::optional<std::string> marker;
    // The bound of 50 runs turns a marker that does not advance into a failure instead of an
    // endless loop.
    for (int run_count = 0; run_count < 50; ++run_count) {
      std::vector<std::string> args = base;
      args.insert(args.end(), {"--max-keys", std::to_string(max_keys)});
      if (marker) args.insert(args.end(), {"--marker", *marker});
      json envelope = envelope_of(args);
      const json& data = envelope["data"];
      std::size_t shown = 0;
      // Files and folders share the one max_keys budget, so both arrays are counted together. A
      // listing without one of them skips it.
      for (const auto& key : {rows, std::string("folders")}) {
        if (!data.contains(key)) continue;
        for (const auto& row : data[key]) {
          seen.push_back(row.contains(name_key) ? row[name_key].get<std::string>() : row["Folder"].get<std::string>());
          ++shown;
        }
      }
      EXPECT_LE(shown, static_cast<std::size_t>(max_keys));
      EXPECT_EQ(envelope["pagination"]["total_returned"], shown);
      if (!data["is_truncated"].get<bool>()) {
        EXPECT_FALSE(envelope["pagination"].contains("next_marker"));
        return seen;
      }
      EXPECT_EQ(envelope["pagination"]["next_marker"], data["next_marker"]);
      marker = data["next_marker"].get<std::string>();
    }
    ADD_FAILURE() << "the listing never ended";
    return seen;
  }
};

TEST_F(LsPaging, NoEntryIsLostWhenAPageIsCutAtMaxKeys) {
  std::set<std::string> expected;
  // Zero padding makes name order equal number order, f00 to f11.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
    service.model().put_file("i1", "s1", name, "x");
    expected.insert(name);
  }
  // The listing shows this file as the folder f05.d/, which sorts between f04.txt and f05.txt. A
  // folder thus falls among the files, and there are 13 entries in all.
  service.model().put_file("i1", "s1", "f05.d/inner.txt", "y");
  expected.insert("f05.d/");

  struct Case {
    std::int32_t page_size;  // 0: the service honours the limit
    int max_keys;
  };
  // With pages of 5 and a limit of 3, two fetched entries are left over. With a limit of 7 the
  // second page is cut after two. The last two cases have no surplus.
  for (const Case& test : {Case{5, 3}, Case{5, 7}, Case{0, 4}, Case{4, 4}}) {
    service.model().use_fixed_page_size(test.page_size);
    auto seen = follow_markers({"ls", "kelmor://i1/s1"}, "files", "FilePath", test.max_keys);
    // The set comparison finds lost entries, while the multiset keeps duplicates, so its size
    // gives away a repeat.
    std::multiset<std::string> counted(seen.begin(), seen.end());
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected)
        << "page " << test.page_size << " max-keys " << test.max_keys;
    EXPECT_EQ(counted.size(), expected.size()) << "an entry was shown twice";
  }
}

TEST_F(LsPaging, InstancesAndSpacesFollowTheSameRule) {
  // The fixture's own i1 and s1 complete the counts: eight added instances make 9, six added
  // spaces make 7.
  for (int i = 2; i <= 9; ++i) service.model().add_instance("i" + std::to_string(i), "n" + std::to_string(i));
  for (int i = 2; i <= 7; ++i) service.model().add_space("i1", "s" + std::to_string(i), "space" + std::to_string(i));
  service.model().use_fixed_page_size(4);

  auto instances = follow_markers({"ls"}, "instances", "instance_id", 3);
  EXPECT_EQ(instances.size(), 9u);
  EXPECT_EQ(std::set<std::string>(instances.begin(), instances.end()).size(), 9u);

  auto spaces = follow_markers({"ls", "kelmor://i1"}, "spaces", "space_id", 5);
  EXPECT_EQ(spaces.size(), 7u);
  EXPECT_EQ(std::set<std::string>(spaces.begin(), spaces.end()).size(), 7u);
}

TEST_F(LsPaging, ListingRequestsAskForWhatIsStillWanted) {
  for (int i = 0; i < 6; ++i) service.model().put_file("i1", "s1", "g" + std::to_string(i), "z");
  json envelope = envelope_of({"ls", "kelmor://i1/s1", "--max-keys", "4"});
  EXPECT_TRUE(envelope["data"]["is_truncated"].get<bool>());
  // The marker is the last entry shown, so g4 and g5 remain for the next run.
  EXPECT_EQ(envelope["data"]["next_marker"], "g3");
  std::vector<std::string> queries;
  for (const auto& request : service.requests()) {
    if (request.method == "GET" && request.path == "/v1/instances/i1/spaces/s1/files") queries.push_back(request.query);
  }
  // One request has to be enough, with the limit passed on as given. %2F is the encoded "/", and a
  // listing of the space root sends no prefix.
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_NE(queries[0].find("limit=4"), std::string::npos) << queries[0];
  EXPECT_NE(queries[0].find("delimiter=%2F"), std::string::npos) << queries[0];
  EXPECT_EQ(queries[0].find("prefix"), std::string::npos) << queries[0];
}

}  // namespace
}  // namespace zib::kelmor
