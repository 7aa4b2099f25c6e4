#pragma once

// The removal of a moved local source once it was copied or sent: through
// its folder, opened below the moved folder without following a link, so
// that a folder swapped for a link since the move was planned cannot lead
// the removal outside it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/file_identity.hpp"
#include "platform/io/io_error.hpp"

namespace zib::jovzib::handler {

// Removes the moved file `source`, lying below the moved folder `root`,
// only while its name still leads to the file that was copied or sent
// (`sent`); with none known the name is kept and the move fails.
platform::Expected<void, agent::CliError> remove_moved_local_file(const std::filesystem::path& root,
                                                                  const std::string& source,
                                                                  std::optional<platform::FileIdentity> sent);

// The error of a removal below the moved folder: a link on the way (an
// invalid input) refuses the delete of `source`; any other failure is an
// I/O error as it is.
agent::CliError moved_source_removal_error(std::string_view source, platform::IoError error);

}  // namespace zib::jovzib::handler
