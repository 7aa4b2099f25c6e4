/*
 * Turns the outcome of a finished download into one JSON object, with the response headers nested
 * under their own key through headers_json.
 */
#include "zib/src/domain/object/download_result.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/headers_json.hpp"

namespace zib::jovzib::domain {

nlohmann::json to_json(const DownloadResult& result) {
  return {{"bucket", result.bucket},
          {"key", result.key},
          {"output", result.output},
          {"bytes_written", result.bytes_written},
          {"headers", headers_json(result.headers)}};
}

}  // namespace zib::jovzib::domain
