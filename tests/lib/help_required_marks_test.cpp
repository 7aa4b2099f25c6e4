#include "lib/help_required_marks.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

// The short and the long form of one page: the mark goes at the end of the
// option's help, ahead of its notes; an option with a default, one already
// marked and one not asked for keep their lines.
TEST(MarkRequiredOptions, MarksTheHelpOfTheNamedOptionsInBothForms) {
  const std::string short_page =
      "Options:\n"
      "      --id <ID>          Resource ID\n"
      "      --name <NAME>      Resource name [env: NAME=]\n"
      "      --days <DAYS>      Restore days [default: 1]\n"
      "  -k, --key <KEY>        Object key (required)\n"
      "      --idle <IDLE>      Idle time\n";
  EXPECT_EQ(mark_required_options(short_page, {"id", "name", "days", "key"}),
            "Options:\n"
            "      --id <ID>          Resource ID (required)\n"
            "      --name <NAME>      Resource name (required) [env: NAME=]\n"
            "      --days <DAYS>      Restore days [default: 1]\n"
            "  -k, --key <KEY>        Object key (required)\n"
            "      --idle <IDLE>      Idle time\n");

  const std::string long_page =
      "Options:\n"
      "      --id <ID>\n"
      "          Resource ID\n"
      "\n"
      "          More about it.\n"
      "\n"
      "      --days <DAYS>\n"
      "          Restore days\n"
      "\n"
      "          [default: 1]\n"
      "\n"
      "      --config=<CONFIG>\n"
      "\n"
      "  -h, --help\n"
      "          Print help\n";
  EXPECT_EQ(mark_required_options(long_page, {"id", "days", "config"}),
            "Options:\n"
            "      --id <ID>\n"
            "          Resource ID (required)\n"
            "\n"
            "          More about it.\n"
            "\n"
            "      --days <DAYS>\n"
            "          Restore days\n"
            "\n"
            "          [default: 1]\n"
            "\n"
            "      --config=<CONFIG> (required)\n"
            "\n"
            "  -h, --help\n"
            "          Print help\n");
  EXPECT_EQ(mark_required_options(long_page, {}), long_page);
}

}  // namespace
}  // namespace zib::uni
