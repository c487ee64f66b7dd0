// piq-convert's command line.
#pragma once
#include <string>
#include <vector>

#include "convert/convert.h"

namespace convert_tool {

struct Options {
  std::vector<std::string> inputs;
  std::string output;
  std::string to = "GE5";          // output type for a directory of outputs
  int lines = 0;                   // 212 or 256; 0: the input's (screen-5) or 212
  enum class PaletteSource { kAuto, kMsx2, kFile } palette_source = PaletteSource::kAuto;
  std::string palette_file;
  std::vector<int> lock;           // entries kept from the palette given
  bool palette_given = false;      // --palette or --lock on the command line
  conv::DitherMethod dither = conv::DitherMethod::kNone;
  float strength = 1.0f;
  conv::FitMode fit = conv::FitMode::kFit;
  conv::AspectMode aspect = conv::AspectMode::kSquare;
  bool rgb_png = false;
  bool report = false;
  bool force = false;
  int jobs = 0;                    // conversions at once; 0: one for each core
  bool help = false;
  // --openmsx[=SOCKET]: the one input shown on a running openMSX instead of
  // written to a file; --from-openmsx[=SOCKET]: the input taken from it.
  // No socket named: the one openMSX running.
  bool to_openmsx = false;
  bool from_openmsx = false;
  std::string openmsx_socket;
};

// False with `error` set for a command line that cannot be run.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

extern const char kUsage[];

}  // namespace convert_tool
