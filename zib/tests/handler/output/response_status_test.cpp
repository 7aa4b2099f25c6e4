/*
 * Pins how status_code is read from a JSON object: 204 comes back unchanged, while 70000 gives no
 * value at all.
 */
#include "zib/src/handler/output/response_status.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(ResponseStatus, IntegerStatusCodesOnly) {
  EXPECT_EQ(response_status_code(nlohmann::json{{"status_code", 204}}), 204);
  EXPECT_EQ(response_status_code(nlohmann::json{{"status_code", 70000}}), std::nullopt);
}

}  // namespace
}  // namespace zib::jovzib::handler
