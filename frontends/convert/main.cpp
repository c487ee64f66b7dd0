// piq-convert: pictures in and out of MSX screen 5 with Piq+'s own file
// code, so what it writes loads in Piq+ as it previews.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/convert.h"
#include "convert/decode.h"
#include "convert/encode.h"
#include "convert/msx_color.h"
#include "convert/openmsx.h"
#include "convert/report.h"
#include "frontends/common/file_size_signal.h"
#include "frontends/convert/files.h"
#include "frontends/convert/options.h"

namespace {

using convert_tool::Options;
using conv::FileKind;

// Returns the dot as well: "a/pic.sr5" gives ".sr5". A dot before the last slash belongs to a
// directory, so "out.d/pic" has no extension.
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// Keeps the directory part, so a companion file named from it lands beside the original.
std::string Stem(const std::string& path) { return path.substr(0, path.size() - Extension(path).size()); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllUpper(const std::string& s) {
  for (char c : s) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

// The .PL5 beside a .SR5, in the letter case of the .SR5's extension.
std::string PaletteFileOf(const std::string& sr5, bool for_reading) {
  // "pic.SR5" looks for "pic.PL5" first and "pic.sr5" for "pic.pl5". Only reading falls back to
  // the other case; writing takes the matching name whether or not it exists.
  const std::string upper = Stem(sr5) + ".PL5", lower = Stem(sr5) + ".pl5";
  const bool prefer_upper = AllUpper(Extension(sr5));
  const std::string& first = prefer_upper ? upper : lower;
  if (for_reading && !convert_tool::Exists(first)) return prefer_upper ? lower : upper;
  return first;
}

// The running MSX's screen as a screen-5 source picture of 212 lines.
bool TakeFromOpenMsx(const Options& o, conv::SourcePicture& source, std::string& error) {
  std::string why;
  if (!conv::ReceiveFromOpenMsx(o.openmsx_socket, source.msx, why)) {
    error = "nothing taken from openMSX: " + why;
    return false;
  }
  source.type = conv::SourcePicture::Type::kMsx;
  source.msx_has_palette = true;
  return true;
}

// What all inputs of a run share. It holds a reference to the options, which must outlive it, and
// is passed as const once the palette is loaded.
struct Context {
  const Options& options;
  conv::MsxPalette palette = conv::kMsx2Palette;  // the palette given, or the MSX2's
  conv::LockMask locked{};
};

// What one conversion has to say, shown when its turn comes.
struct Outcome {
  bool ok = false;
  std::string warnings;  // lines for stderr
  std::string error;     // the line for stderr when it failed
  std::string report;    // the line for stdout (--report)
};

// The files an output name stands for: a .SR5 comes with its .PL5.
std::vector<std::string> OutputNames(const std::string& output) {
  std::vector<std::string> names = {output};
  if (conv::KindOfPath(output) == FileKind::kSr5) names.push_back(PaletteFileOf(output, false));
  return names;
}

// One input to one output; false with `error` set.
bool ConvertOne(const Context& ctx, const std::string& input, const std::string& output, std::string& warnings,
                std::string& report, std::string& error) {
  const Options& o = ctx.options;
  // A running openMSX stands in for the input file, or for the outputs.
  const FileKind in_kind = o.from_openmsx ? FileKind::kGe5 : conv::KindOfPath(input);
  const FileKind out_kind = o.to_openmsx ? FileKind::kGe5 : conv::KindOfPath(output);
  if (in_kind == FileKind::kUnknown || in_kind == FileKind::kPl5 || in_kind == FileKind::kGpl) {
    error = input + ": unsupported input type \"" + Extension(input) + "\"";
    return false;
  }
  if (out_kind != FileKind::kPng && !conv::IsScreen5(out_kind)) {
    error = output + ": unsupported output type \"" + Extension(output) + "\" (png, ge5, sc5 or sr5)";
    return false;
  }

  std::vector<uint8_t> data;
  std::string why;
  conv::SourcePicture source;
  std::vector<std::string> sources;
  // A large picture may come shrunk to about twice its size on the screen.
  // (Unless asked, a 256 x 256 picture keeps 256 lines: one that size is
  // never shrunk for 212.)
  const conv::ScreenTarget target{o.lines == 256 ? 256 : 212, o.fit, o.aspect};
  if (o.from_openmsx) {
    if (!TakeFromOpenMsx(o, source, error)) return false;
  } else if (!convert_tool::ReadWholeFile(input, data, why)) {
    error = input + ": cannot read: " + why;
    return false;
  } else if (!conv::DecodePicture(in_kind, data.data(), data.size(), source, why, &target)) {
    error = input + ": " + why;
    return false;
  } else {
    sources.push_back(input);
  }
  if (in_kind == FileKind::kSr5) {
    const std::string pl5 = PaletteFileOf(input, true);
    std::vector<uint8_t> pal;
    if (convert_tool::ReadWholeFile(pl5, pal, why) && conv::ApplyPl5(pal.data(), pal.size(), source)) {
      sources.push_back(pl5);
    } else {
      warnings += "piq-convert: " + input + ": no palette file " + BaseName(pl5) + ", using the MSX2 palette\n";
    }
  }

  // The outputs, never over an input, replaced only when asked.
  std::vector<convert_tool::OutputFile> files;
  if (!o.to_openmsx) {
    for (const std::string& name : OutputNames(output)) files.push_back({name, {}});
  }
  for (const auto& f : files) {
    for (const std::string& s : sources) {
      if (convert_tool::SameFile(f.path, s) || f.path == s) {
        error = f.path + ": is an input; choose another output";
        return false;
      }
    }
    if (convert_tool::IsDirectory(f.path)) {
      error = f.path + ": is a directory";
      return false;
    }
    if (!o.force && convert_tool::Exists(f.path)) {
      error = f.path + ": exists (--force replaces it)";
      return false;
    }
  }

  // Unless asked: a screen-5 picture keeps its lines, and so does a
  // picture of 256 x 256 (one that piq-convert wrote of 256 lines).
  int lines = o.lines;
  if (lines == 0) {
    const int w = source.type == conv::SourcePicture::Type::kRgb ? source.rgb.width : source.indexed.width;
    const int h = source.type == conv::SourcePicture::Type::kRgb ? source.rgb.height : source.indexed.height;
    lines = source.type == conv::SourcePicture::Type::kMsx ? source.msx.lines : (w == 256 && h == 256) ? 256 : 212;
  }
  conv::ConvertOptions co;
  co.lines = lines;
  co.fit = o.fit;
  co.aspect = o.aspect;
  co.palette = ctx.palette;
  co.locked = ctx.locked;
  co.keep_own_colors = !o.palette_given;
  co.dither = o.dither;
  co.strength = o.strength;

  conv::MsxPicture picture(lines);
  conv::RgbImage reference;
  if (source.type == conv::SourcePicture::Type::kMsx && !o.palette_given) {
    // A screen-5 picture as it stands: its pixels and palette, lines added
    // (colour 0) or cut as asked.
    for (size_t i = 0; i < picture.pixels.size() && i < source.msx.pixels.size(); ++i) {
      picture.pixels[i] = source.msx.pixels[i];
    }
    picture.palette = source.msx.palette;
    reference = conv::ShownImage(picture);
  } else if (source.type == conv::SourcePicture::Type::kMsx) {
    picture = conv::ConvertRgb(conv::ShownImage(source.msx), co, &reference);
  } else if (source.type == conv::SourcePicture::Type::kIndexed) {
    picture = conv::ConvertIndexed(source.indexed, co, &reference);
  } else {
    picture = conv::ConvertRgb(source.rgb, co, &reference);
  }

  if (o.to_openmsx) {
    if (!conv::SendToOpenMsx(o.openmsx_socket, picture, why)) {
      error = input + ": not shown on openMSX: " + why;
      return false;
    }
  } else if (out_kind == FileKind::kPng) {
    files[0].bytes = conv::EncodePng(picture, !o.rgb_png);
    if (files[0].bytes.empty()) {
      error = output + ": cannot encode PNG";
      return false;
    }
  } else {
    files[0].bytes = conv::EncodeScreen5(picture, out_kind != FileKind::kSr5);
    if (out_kind == FileKind::kSr5) files[1].bytes = conv::EncodePl5(picture.palette);
  }
  if (!files.empty() && !convert_tool::WriteFilesAtomically(files, why)) {
    error = why;
    return false;
  }
  if (o.report) {
    const conv::ErrorReport r = conv::MeasureError(reference, picture);
    bool used[16] = {};
    for (uint8_t p : picture.pixels) used[p & 15] = true;
    int count = 0;
    for (bool u : used) count += u;
    char line[160];
    std::snprintf(line, sizeof line, ": mean %.2f, p95 %.2f (OKLab x 100), %d colours used\n", r.mean, r.p95, count);
    report = (o.to_openmsx ? input + " on openMSX" : output) + line;
  }
  return true;
}

bool LoadPalette(const Options& o, Context& ctx, std::string& error) {
  if (o.palette_source == Options::PaletteSource::kFile) {
    std::vector<uint8_t> data;
    std::string why;
    if (!convert_tool::ReadWholeFile(o.palette_file, data, why)) {
      error = o.palette_file + ": cannot read: " + why;
      return false;
    }
    if (!conv::DecodePalette(conv::KindOfPath(o.palette_file), data.data(), data.size(), ctx.palette, why)) {
      error = o.palette_file + ": " + why;
      return false;
    }
  }
  // Leaves the default palette with no entry locked.
  if (o.palette_source == Options::PaletteSource::kAuto) return true;
  // A palette given is kept whole unless entries are named to keep.
  for (int i = 0; i < 16; ++i) ctx.locked[i] = o.lock.empty();
  // With 0 and 5 named, only those two are locked; with none named, the loop above has already
  // locked all 16. The numbers must be 0 to 15, as they index the mask directly.
  for (int n : o.lock) ctx.locked[n] = true;
  return true;
}

// total must not be zero, since it divides. For 5 of 12 the bar has 30 * 5 / 12 = 12 signs and 18
// blanks. The name is padded and cut to 30 characters so that a short one covers a longer one left
// from the previous call.
void Progress(size_t done, size_t total, const std::string& name) {
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(kWidth * done / total);
  std::fprintf(stderr, "\r[%s%s] %zu/%zu %-30.30s", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, ' ').c_str(), done, total, name.c_str());
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  front::IgnoreFileSizeSignal();
  Options options;
  std::string error;
  if (!convert_tool::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "piq-convert: %s\n%s", error.c_str(), convert_tool::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(convert_tool::kUsage, stdout);
    return 0;
  }
  // The running MSX's screen is the one input, named "openmsx" in messages
  // and in an output directory.
  if (options.from_openmsx) options.inputs = {"openmsx"};
  Context ctx{options};
  if (!LoadPalette(options, ctx, error)) {
    std::fprintf(stderr, "piq-convert: %s\n", error.c_str());
    return 1;
  }
  const bool into_directory = convert_tool::IsDirectory(options.output);
  if (options.inputs.size() > 1 && !into_directory) {
    std::fprintf(stderr, "piq-convert: several inputs need a directory as output; %s is none\n",
                 options.output.c_str());
    return 2;
  }
  const bool progress = options.inputs.size() > 1 && isatty(STDERR_FILENO);
  std::string ext = "." + options.to;
  std::vector<std::string> outputs;
  for (const std::string& input : options.inputs) {
    outputs.push_back(into_directory
                          ? options.output + (options.output.back() == '/' ? "" : "/") + Stem(BaseName(input)) + ext
                          : options.output);
  }
  // Inputs that would write one name, or over another input of the run, are
  // refused before anything is converted.
  int failed = 0;
  std::vector<bool> refused(options.inputs.size(), false);
  std::map<std::string, std::vector<size_t>> writers;
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& name : OutputNames(outputs[i])) writers[name].push_back(i);
  }
  for (const auto& [name, who] : writers) {
    std::vector<size_t> distinct = who;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < 2) continue;
    std::string names;
    for (size_t k = 0; k < distinct.size(); ++k) {
      names += (k == 0 ? "" : k + 1 == distinct.size() ? " and " : ", ") + options.inputs[distinct[k]];
      refused[distinct[k]] = true;
    }
    std::fprintf(stderr, "piq-convert: %s: %s%s would write it; %s converted\n", name.c_str(),
                 distinct.size() == 2 ? "both " : "", names.c_str(),
                 distinct.size() == 2 ? "neither is" : "none of them is");
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& name : OutputNames(outputs[i])) {
      for (size_t j = 0; j < options.inputs.size() && !refused[i]; ++j) {
        if (j != i && (name == options.inputs[j] || convert_tool::SameFile(name, options.inputs[j]))) {
          std::fprintf(stderr, "piq-convert: %s: is the input %s; choose another output\n", name.c_str(),
                       options.inputs[j].c_str());
          refused[i] = true;
        }
      }
    }
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    if (refused[i]) {
      ++failed;
    } else {
      order.push_back(i);
    }
  }

  // The conversions run on `jobs` threads; what each has to say is shown in
  // the order of the inputs, as one at a time would show it.
  std::vector<Outcome> outcomes(order.size());
  std::vector<char> done(order.size(), 0);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next++) < order.size();) {
      Outcome o;
      o.ok = ConvertOne(ctx, options.inputs[order[k]], outputs[order[k]], o.warnings, o.report, o.error);
      std::lock_guard<std::mutex> lock(mutex);
      outcomes[k] = std::move(o);
      done[k] = 1;
      finished.notify_all();
    }
  };
  const size_t threads = std::min<size_t>(options.jobs > 0 ? options.jobs : 1, order.size());
  std::vector<std::thread> pool;
  if (threads > 1) {
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  } else {
    work();
  }
  for (size_t k = 0; k < order.size(); ++k) {
    if (progress) Progress(k, order.size(), BaseName(options.inputs[order[k]]));
    Outcome o;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return done[k] != 0; });
      o = std::move(outcomes[k]);
    }
    if (progress && (!o.warnings.empty() || !o.ok)) std::fputc('\n', stderr);
    std::fputs(o.warnings.c_str(), stderr);
    if (!o.ok) {
      std::fprintf(stderr, "piq-convert: %s\n", o.error.c_str());
      ++failed;
    }
    std::fputs(o.report.c_str(), stdout);
    std::fflush(stdout);
  }
  for (std::thread& t : pool) t.join();
  if (progress && !order.empty()) Progress(order.size(), order.size(), "");
  return failed == 0 ? 0 : 1;
}
