#pragma once

// The lookups that tell whether a full command label ("jov-zib bucket head")
// names a command of the object-storage set: its node in the command tree
// and its capability row.

#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
