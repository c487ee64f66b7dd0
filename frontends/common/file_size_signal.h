// The signal of the file-size limit. By default a write past the limit
// (ulimit -f) ends the process with SIGXFSZ, in the middle of a save and with
// every picture in memory. Each front end ignores it before the run, so that
// such a write fails as on a full disk: the save reports failure, the old
// file stays whole and the temporary file is removed.
#pragma once

namespace front {

void IgnoreFileSizeSignal();

}  // namespace front
