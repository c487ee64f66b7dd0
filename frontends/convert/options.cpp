/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, storing each setting as it meets it and handing list and socket syntax to
 * helpers; rules that involve several options wait until the walk is over, so the order of options
 * does not matter to them. The first problem found stops the parse with a message in `error`, and
 * the Options may by then be partly filled. No file is opened and no socket contacted here.
 */
#include "frontends/convert/options.h"

#include <cstdlib>
#include <sstream>
#include <thread>
#include <algorithm>

#include "convert/decode.h"

namespace convert_tool {

// The defaults named in this text are set elsewhere, as initialisers in Options and in the checks
// that end ParseOptions, so a changed default has to be changed here too. A const at namespace
// scope is private to its source file unless declared extern first, which the header does.
const char kUsage[] =
    "usage: piq-convert [OPTIONS] INPUT... -o OUTPUT\n"
    "       piq-convert [OPTIONS] INPUT --openmsx[=SOCKET]\n"
    "       piq-convert [OPTIONS] --from-openmsx[=SOCKET] -o OUTPUT\n"
    "Converts pictures to and from MSX screen 5 (256 x 212, 16 of 512 colours).\n"
    "  In:  .png .jpg .bmp .gif .tga .pcx, .ge5 .sc5, .sr5 (with its .pl5): regular\n"
    "       files of at most 256 MiB, pictures of at most 2^26 pixels\n"
    "  Out: .ge5 .sc5 (picture and palette), .sr5 (with a .pl5), .png\n"
    "  -o, --output PATH        the output file, or a directory (needed for several inputs)\n"
    "  --to TYPE                the type written into a directory: GE5 (default), SC5, SR5,\n"
    "                           PNG; each output is named after its input with TYPE as\n"
    "                           written here as its extension (x.png -> x.GE5); two\n"
    "                           inputs of one name are refused\n"
    "  --lines 212|256          lines of the output (default: a screen-5 input's, 256 for\n"
    "                           a picture of 256 x 256, else 212)\n"
    "  --palette auto|msx2|FILE the 16 colours: chosen for the picture (default), the MSX2\n"
    "                           palette, or from a .pl5, .ge5/.sc5 or GIMP .gpl file\n"
    "  --lock N,...             keep these entries (0..15, each once) of the palette given\n"
    "                           (msx2 when none is), choose the rest\n"
    "  --dither none|floyd-steinberg|ordered   (default none)\n"
    "  --dither-strength 0..1   (default 1)\n"
    "  --fit | --fill | --stretch   letterbox (default), crop, or distort to the screen\n"
    "  --aspect square|msx      picture pixels as square (default) or the MSX's 8:7 pixels\n"
    "  --rgb                    PNG as true colour (default: 16 palette entries)\n"
    "  --report                 print the colour error of each result (OKLab x 100)\n"
    "  --force                  replace outputs that exist\n"
    "  -j, --jobs N             conversions at once (default: one for each core)\n"
    "  --openmsx[=SOCKET]       show the picture on a running openMSX (an MSX2) instead\n"
    "                           of writing a file; its CPU is parked (a reset brings it back)\n"
    "  --from-openmsx[=SOCKET]  take the input from a running openMSX in screen 5: page 0\n"
    "                           and the palette its VDP shows\n"
    "                           (SOCKET: when several openMSX run; default: the one running)\n"
    "  -h, --help               this text\n";

namespace {

// Entry numbers 0..15, each once; false with `error` set.
bool ParseLock(const std::string& text, std::vector<int>& lock, std::string& error) {
  std::stringstream in(text);
  std::string item;
  bool seen[16] = {};
  // Repeated --lock options add up: "--lock 0,1 --lock 5" locks 0, 1 and 5, while "--lock 0 --lock
  // 0" is refused like "0,0". The index is in range because only checked numbers are ever stored
  // in `lock`.
  for (int n : lock) seen[n] = true;  // from an earlier --lock
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const long n = std::strtol(item.c_str(), &end, 10);
    // The empty test is needed because strtol gives 0 for an empty string and leaves `end` at its
    // terminator, so "1,,2" would otherwise lock entry 0. The `end` test refuses "3x", and a
    // number too large for long is clamped by strtol and fails the range.
    if (item.empty() || *end != '\0' || n < 0 || n > 15) {
      error = "--lock takes entry numbers 0..15 separated by commas, not " + text;
      return false;
    }
    if (seen[n]) {
      error = "--lock names entry " + std::to_string(n) + " twice: " + text;
      return false;
    }
    seen[n] = true;
    lock.push_back(static_cast<int>(n));
  }
  // getline yields no last empty item, so "1,2," passes the loop as 1 and 2, and an empty text
  // never enters it; both are refused here.
  if (text.empty() || text.back() == ',') {
    error = "--lock takes entry numbers 0..15 separated by commas, not " + text;
    return false;
  }
  return true;
}

// --openmsx[=SOCKET] and --from-openmsx[=SOCKET].
bool ParseOpenMsx(const std::string& arg, Options& o, std::string& error) {
  // With no '=' `eq` is npos, and substr then yields the whole argument as the name.
  const size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  if (eq != std::string::npos) {
    if (eq + 1 == arg.size()) {
      error = name + "= needs a socket";
      return false;
    }
    // Both options share one socket field, so naming the same socket again is accepted and only a
    // different one is an error.
    if (!o.openmsx_socket.empty() && o.openmsx_socket != arg.substr(eq + 1)) {
      error = "two openMSX sockets named: " + o.openmsx_socket + " and " + arg.substr(eq + 1);
      return false;
    }
    o.openmsx_socket = arg.substr(eq + 1);
  }
  (name == "--openmsx" ? o.to_openmsx : o.from_openmsx) = true;
  return true;
}

// What goes with the openMSX options: one input shown and no file written,
// or no input file and an output.
bool CheckOpenMsx(const Options& o, std::string& error) {
  // When neither openMSX option was given, every test fails and the result is true.
  if (o.to_openmsx && o.from_openmsx) {
    error = "--openmsx and --from-openmsx do not go together";
  } else if (o.to_openmsx && !o.output.empty()) {
    error = "--openmsx writes no file: leave out -o";
  } else if (o.to_openmsx && o.inputs.size() > 1) {
    error = "--openmsx shows one input, not " + std::to_string(o.inputs.size());
  } else if (o.from_openmsx && !o.inputs.empty()) {
    error = "--from-openmsx takes no input file (" + o.inputs[0] + ")";
  } else {
    return true;
  }
  return false;
}

}  // namespace

// A setting given twice keeps its last value, while inputs and locked entries accumulate.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "-o --force" names an output "--force".
    // It advances the loop's own index, which makes the loop go on after the value; `a` still
    // refers to the option, so messages name it correctly.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-o" || a == "--output") {
      if (!value(o.output)) return false;
    } else if (a == "--to") {
      if (!value(v)) return false;
      // One leading dot is dropped, so ".png" and "png" mean the same.
      if (!v.empty() && v[0] == '.') v.erase(0, 1);
      // A made-up file name puts the type through the same extension test as real paths. The
      // spelling is stored as typed, since it becomes the extension of the outputs.
      if (conv::KindOfPath("x." + v) != conv::FileKind::kPng && !conv::IsScreen5(conv::KindOfPath("x." + v))) {
        error = "--to takes ge5, sc5, sr5 or png, not " + v;
        return false;
      }
      o.to = v;
    } else if (a == "--lines") {
      if (!value(v)) return false;
      if (v != "212" && v != "256") {
        error = "--lines takes 212 or 256, not " + v;
        return false;
      }
      o.lines = std::atoi(v.c_str());
    } else if (a == "--palette") {
      if (!value(v)) return false;
      o.palette_given = v != "auto";
      if (v == "auto") {
        o.palette_source = Options::PaletteSource::kAuto;
      } else if (v == "msx2") {
        o.palette_source = Options::PaletteSource::kMsx2;
      } else {
        // Any other word is taken as a file name and is not checked here. A file really called
        // "msx2" can be given as "./msx2".
        o.palette_source = Options::PaletteSource::kFile;
        o.palette_file = v;
      }
    } else if (a == "--lock") {
      if (!value(v)) return false;
      if (!ParseLock(v, o.lock, error)) return false;
      o.palette_given = true;
    } else if (a == "--dither") {
      if (!value(v)) return false;
      if (v == "none") {
        o.dither = conv::DitherMethod::kNone;
      } else if (v == "floyd-steinberg" || v == "fs") {
        o.dither = conv::DitherMethod::kFloydSteinberg;
      } else if (v == "ordered" || v == "bayer") {
        o.dither = conv::DitherMethod::kOrdered;
      } else {
        error = "--dither takes none, floyd-steinberg or ordered, not " + v;
        return false;
      }
    } else if (a == "--dither-strength") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float f = std::strtof(v.c_str(), &end);
      // strtof accepts "nan", for which every comparison is false. Negating the in-range test
      // refuses it, whereas `f < 0 || f > 1` would let it through.
      if (v.empty() || *end != '\0' || !(f >= 0 && f <= 1)) {
        error = "--dither-strength takes a number from 0 to 1, not " + v;
        return false;
      }
      o.strength = f;
    } else if (a == "--fit") {
      o.fit = conv::FitMode::kFit;
    } else if (a == "--fill") {
      o.fit = conv::FitMode::kFill;
    } else if (a == "--stretch") {
      o.fit = conv::FitMode::kStretch;
    } else if (a == "--aspect") {
      if (!value(v)) return false;
      if (v == "square") {
        o.aspect = conv::AspectMode::kSquare;
      } else if (v == "msx") {
        o.aspect = conv::AspectMode::kMsx;
      } else {
        error = "--aspect takes square or msx, not " + v;
        return false;
      }
    } else if (a == "--rgb") {
      o.rgb_png = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "-j" || a == "--jobs") {
      if (!value(v)) return false;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // Refusing 0 keeps it free to mean that no number was given, which the default after the
      // loop relies on.
      if (v.empty() || *end != '\0' || n < 1 || n > 1024) {
        error = a + " takes a number of conversions at once, 1 to 1024, not " + v;
        return false;
      }
      o.jobs = static_cast<int>(n);
    } else if (a == "--force") {
      // rfind with position 0 can match only at the start, so it is a prefix test. The '=' in the
      // prefix sends a word such as "--openmsxx" on to the unknown-option error.
      o.force = true;
    } else if (a == "--openmsx" || a.rfind("--openmsx=", 0) == 0 || a == "--from-openmsx" ||
               a.rfind("--from-openmsx=", 0) == 0) {
      if (!ParseOpenMsx(a, o, error)) return false;
    } else if (a == "--") {
      // Everything after "--" is an input, even with a leading dash. This uses up the arguments,
      // so the outer loop ends too.
      for (++i; i < args.size(); ++i) o.inputs.push_back(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      // A lone "-" also lands here, as an input name.
      o.inputs.push_back(a);
    }
  }
  // Help needs no input or output, so it skips the checks below; a bad option anywhere on the line
  // still fails first.
  if (o.help) return true;
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
  if (o.jobs == 0) o.jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  if (!CheckOpenMsx(o, error)) return false;
  // A running openMSX can stand in for the input here, and for the output in the next check.
  if (o.inputs.empty() && !o.from_openmsx) {
    error = "no input";
    return false;
  }
  if (o.output.empty() && !o.to_openmsx) {
    error = "no output (-o)";
    return false;
  }
  // Locked entries need a palette to be kept from, and the automatic choice has none to offer.
  // Deciding this after the loop lets "--lock 0 --palette FILE" keep the file's entry 0.
  if (!o.lock.empty() && o.palette_source == Options::PaletteSource::kAuto) o.palette_source = Options::PaletteSource::kMsx2;
  return true;
}

}  // namespace convert_tool
