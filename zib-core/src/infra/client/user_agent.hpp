#pragma once

// The User-Agent every client of the command sets sends.

#include <string>

namespace zib::infra {

// "{name}/v{version}", name = JOV_STORAGE_UNI_USER_AGENT_NAME when it holds
// more than white space (used unchanged), else "jov-storage-uni-cli".
std::string user_agent();

}  // namespace zib::infra
