#pragma once
// `cat`'s download: the file's bytes written to an output stream as they
// arrive, never held whole. When the client sends the request again after
// part of the body was already written (a cut connection), the new answer's
// first bytes are read past, not written twice, and must be the same bytes:
// their CRC-64 is compared with that of what was already written.
#include <iosfwd>

#include "kelmor/src/domain/operations/download.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

HighLevelResult<domain::FileMeta> stream_file_to(const domain::KelmorClient& client,
                                                 const domain::GetFileInput& input, std::ostream& out);

}  // namespace zib::kelmor::handler
