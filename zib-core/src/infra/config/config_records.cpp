/*
 * Gives mutable access to a profile through the map's inserting operator[].
 */
#include "infra/config/config_records.hpp"

namespace zib::infra {

Profile& get_or_insert_profile(ConfigFile& config, const std::string& name) {
  return config.profiles[name];
}

}  // namespace zib::infra
