#pragma once

// The per-item step that both restore batch paths share, and the streaming
// path of --no-manifest, which restores each key as the listing yields it
// and writes no planned manifest.

#include <string_view>

#include "platform/base/expected.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/restore_command.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

// The command label of every restore envelope, report and manifest.
inline constexpr RegistryCommandLabel kRestoreLabel{"restore"};

// Starts the restore of one key in the set (the caller made room first).
void start_restore_item(const RestoreBatch& batch, ItemSet& items, const std::string& key);

// The --no-manifest run: prints the summary; 1 when an item failed.
platform::Expected<int, agent::CliError> restore_streaming(const RestoreBatch& batch);

}  // namespace zib::jovzib::handler
