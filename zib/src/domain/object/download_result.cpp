#include "zib/src/domain/object/download_result.hpp"

#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {

nlohmann::json to_json(const DownloadResult& result) {
  return {{"bucket", result.bucket},
          {"key", result.key},
          {"output", result.output},
          {"bytes_written", result.bytes_written},
          {"headers", result.headers}};
}

}  // namespace zib::jovzib::domain
