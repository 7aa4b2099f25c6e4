#pragma once

// The TOML form of the configuration file: reading a whole document into a
// ConfigFile and writing one back in the fixed layout.

#include <string>
#include <string_view>

#include "infra/config/config_records.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

// Reads a whole document; any syntax error, unknown key, field given twice
// (key and alias) or value of the wrong kind fails the whole read. The error
// text describes the failure for diagnostics only.
platform::Expected<ConfigFile, std::string> parse_config_document(std::string_view text);

// Writes the document: profiles in byte order of their names, each with its
// own settings and then its sections [name.zib], [name.jov-zib],
// [name.zibvector], [name.zibtable], [name.kelmor]. Fails only for a count
// above the largest TOML integer.
platform::Expected<std::string, std::string> render_config_document(const ConfigFile& config);

}  // namespace zib::infra
