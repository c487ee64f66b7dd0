// The benchmark binary's entry: the benchmarks, or with --write-pictures DIR
// the benchmark pictures as files for bench/compare.py: NAME.raw (256 x 256
// pixels, line by line) for each fill picture, DITHER.PCX, C16.PCX and
// C256.PCX (the file window's pictures), and
// pictures.txt, one line "fill NAME X Y" per fill picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/pictures.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int WritePictures(const std::string& dir) {
  std::ofstream list(dir + "/pictures.txt", std::ios::trunc);
  bool ok = static_cast<bool>(list);
  for (const bench_pictures::FillPicture& p : bench_pictures::kFillPictures) {
    ok = ok && Write(dir + "/" + p.name + ".raw", p.make());
    list << "fill " << p.name << ' ' << p.x << ' ' << p.y << '\n';
  }
  ok = ok && Write(dir + "/DITHER.PCX", bench_pictures::DitheredPcx());
  ok = ok && Write(dir + "/C16.PCX", bench_pictures::DetailedPcx(16));
  ok = ok && Write(dir + "/C256.PCX", bench_pictures::DetailedPcx(256));
  list.close();
  if (!ok || !list) {
    std::fprintf(stderr, "piq-bench: cannot write the pictures into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-pictures") == 0) return WritePictures(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
