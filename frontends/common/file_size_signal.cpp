/*
 * Sets SIGXFSZ to ignored for the whole process, all threads included.
 */
#include "frontends/common/file_size_signal.h"

#include <csignal>

namespace front {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace front
