#pragma once

// The texts of the object-storage set's fifteen high-level commands, each
// held once: the one line their help opens with, their line in the set's
// top-level command table, and the longer description that their describe
// record and capability row print. The command list, the registry's
// top-level table and its curated rows all read them here.

#include <array>
#include <string_view>
#include <type_traits>

namespace zib::jovzib::cli {

struct HighLevelTexts {
  std::string_view word;         // "presign"
  std::string_view summary;      // the help's first line: "Generate presigned URL"
  std::string_view listing;      // the top-level table's line: "Generate presigned URLs"
  std::string_view description;  // "Generate a presigned URL for object access."
};

inline constexpr std::array<HighLevelTexts, 15> kHighLevelTexts = {{
    {"cp", "Copy local files, ZIB objects, or prefixes", "Copy local files, ZIB objects, or prefixes",
     "Copy local files, ZIB objects, or prefixes"},
    {"mv", "Move files or objects by copy plus source delete", "Move files or objects by copy plus source delete",
     "Move files or objects by copy plus source delete."},
    {"sync", "Synchronize source and destination incrementally", "Synchronize source and destination incrementally",
     "Synchronize source and destination incrementally."},
    {"mb", "Create a bucket", "Create a bucket",
     "Create a bucket with optional storage class, ACL, and redundancy settings."},
    {"rb", "Remove a bucket", "Remove a bucket",
     "Remove an empty bucket; use jov-zib rm --recursive first when cleanup is required."},
    {"mkdir", "Create a folder", "Create a folder", "Create a folder."},
    {"rm", "Delete objects or prefixes", "Delete objects or prefixes", "Delete an object or prefix."},
    {"ls", "List buckets or objects", "List buckets or objects", "List buckets or objects."},
    {"stat", "Show bucket or object metadata", "Show bucket or object metadata", "Show bucket or object metadata."},
    {"du", "Calculate object size statistics for a prefix", "Calculate object size statistics for a prefix",
     "Calculate object size statistics for a prefix."},
    {"find", "Find objects by name, size, mtime, or storage class",
     "Find objects by name, size, mtime, or storage class", "Find objects by name, size, mtime, or storage class."},
    {"cat", "Stream object content", "Stream object content", "Stream object content to stdout."},
    {"put", "Upload stdin to an object", "Upload stdin to an object",
     "Upload stdin to an object; upload starts/completes after stdin EOF."},
    {"presign", "Generate presigned URL", "Generate presigned URLs", "Generate a presigned URL for object access."},
    {"restore", "Restore archived object", "Restore archived objects",
     "Restore archived objects, including recursive and manifest-driven batches."},
}};

// Whether `word` is one of the fifteen high-level commands.
constexpr bool is_high_level_command(std::string_view word) {
  for (const HighLevelTexts& texts : kHighLevelTexts) {
    if (texts.word == word) return true;
  }
  return false;
}

// The texts of `word`; a word that is not a high-level command does not
// compile where the lookup is a constant, and is empty texts otherwise.
constexpr HighLevelTexts high_level_texts(std::string_view word) {
  for (const HighLevelTexts& texts : kHighLevelTexts) {
    if (texts.word == word) return texts;
  }
  if (std::is_constant_evaluated()) throw "not a high-level command";
  return HighLevelTexts{word, {}, {}, {}};
}

}  // namespace zib::jovzib::cli
