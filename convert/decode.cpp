/*
 * Turns the bytes of a picture or palette file into a SourcePicture or an MsxPalette.
 * DecodePicture clears the result, lets PassesHeaderCheck refuse bad headers, then hands the bytes
 * to the decoder for the given kind; pixels come out as RGB, as numbers with a colour table, or as
 * a screen-5 picture. PNG and JPEG may come out smaller when a ScreenTarget is given. libpng and
 * libjpeg report errors by longjmp, so their reading steps fill objects owned by the calling
 * function, which also destroys the library's structs. On failure the functions that take an error
 * string set it and return false, and the result may be half filled.
 */
#include "convert/decode.h"

#ifndef PIQ_WITHOUT_LIBPNG
#include <png.h>
#endif
#ifndef PIQ_WITHOUT_LIBJPEG
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
#endif
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>

#include "convert/msx_color.h"
#include "convert/palette_choice.h"
#include "display/palette.h"
#include "formats/bmp_image.h"
#include "formats/pcx_image.h"
#include "formats/screen5.h"
#include "formats/screen5_image.h"

namespace conv {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text taken from a file or from a decoder's message about it, made fit for
// a one-line message on a terminal: stb_image names an unknown PNG chunk by
// its four raw bytes, which may be a newline or an escape sequence.
std::string Shown(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Printable ASCII passes; any other byte becomes four characters, so a newline reads \x0A.
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Over a dark backdrop, as the MSX shows colour 0 of a transparent area.
void Composite(const uint8_t* rgba, size_t pixels, uint8_t* rgb) {
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned a = rgba[4 * i + 3];
    // Blending over black with rounding: alpha 255 keeps the value, 0 gives black, and 200 at
    // alpha 128 gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>((rgba[4 * i + c] * a + 127) / 255);
  }
}

#ifndef PIQ_WITHOUT_LIBPNG
// The file in memory and the read position; pos stays at or below size, which the subtraction in
// ReadPngBytes relies on.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compared with what is left instead of adding to pos, so a huge count cannot wrap around.
  // png_error does not return, so the copy below runs only with enough bytes.
  if (count > src->size - src->pos) png_error(png, "the file ends early");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

void PngError(png_structp png, png_const_charp message) {
  // The string lives in DecodePng and outlasts the jump. The temporary from Shown is gone once its
  // statement ends, before longjmp skips any destructors.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = Shown(message);
  // libpng requires that an error handler does not return; this lands at the setjmp in
  // ReadPngInto.
  png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped instead of printed to stderr, its default.
void PngWarning(png_structp, png_const_charp) {}

// What ReadPngInto produces, held by DecodePng so that it is still valid, and still destroyed,
// after a longjmp.
struct PngPixels {
  png_uint_32 width = 0, height = 0;
  bool indexed = false;
  // An interlaced picture or one of a colour table comes whole...
  std::vector<uint8_t> bytes;
  // Pointers into bytes, one per line; bytes must not be resized once they are set.
  std::vector<png_bytep> rows;
  // ...any other row by row: straight into `rgb`, or into `shrink` when it
  // is much larger than its place on the screen.
  bool streamed = false;
  // One line as libpng delivers it, four bytes a pixel, before Composite takes the alpha out.
  std::vector<uint8_t> row;
  RgbImage rgb;
  std::unique_ptr<RowShrinker> shrink;
};

// A picture far larger than its place on the screen is shrunk by up to
// this factor while its rows come in.
constexpr int kMaxShrink = 64;

// The steps that libpng may leave by longjmp: no object with a destructor
// of its own lives in this frame, what they fill belongs to the caller.
bool ReadPngInto(png_structp png, png_infop info, PngSource* src, const ScreenTarget* target, PngPixels& px,
                 bool& too_large) {
  // Zero on the first pass; any libpng error below comes back here with another value. too_large
  // is still false then, which is how DecodePng tells damage from size.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, ReadPngBytes);
  png_set_user_limits(png, 1 << 16, 1 << 16);
  png_read_info(png, info);
  px.width = png_get_image_width(png, info);
  px.height = png_get_image_height(png, info);
  // Widened before multiplying: 65536 x 65536, which the limits above still let through, would be
  // 0 in 32 bits.
  if (static_cast<int64_t>(px.width) * px.height > kMaxSourcePixels) {
    too_large = true;
    return false;
  }
  const int factor = target == nullptr ? 1
                                       : ShrinkFactor(static_cast<int>(px.width), static_cast<int>(px.height), *target,
                                                      kMaxShrink, false);
  // Colour numbers are kept only without transparency and without shrinking, since Composite and
  // RowShrinker both need real colours.
  px.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && !png_get_valid(png, info, PNG_INFO_tRNS) &&
               factor == 1;
  if (px.indexed) {
    // Numbers of 1, 2 or 4 bits are spread to a byte each, so that DecodePng can copy a line as
    // width bytes.
    png_set_packing(png);
  } else {
    // Together these four bring every remaining kind of PNG to 8-bit RGBA, the layout Composite
    // reads: tables and low-depth grey expanded, 16 bits scaled to 8, grey tripled, and an opaque
    // alpha added where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // An interlaced picture arrives in several passes over all its lines, so no line is final until
  // the last pass; it has to be held whole.
  px.streamed = !px.indexed && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  png_set_interlace_handling(png);
  // Must follow all the transformations above: only then does png_get_rowbytes give the length of
  // a converted line.
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  if (px.streamed) {
    px.row.resize(stride);
    const int w = static_cast<int>(px.width), h = static_cast<int>(px.height);
    if (factor > 1) {
      px.shrink = std::make_unique<RowShrinker>(w, h, factor);
      // When shrinking, a single line serves as scratch space, so the full-size picture is not
      // held in memory.
      px.rgb = RgbImage(w, 1);
    } else {
      px.rgb = RgbImage(w, h);
    }
    for (int y = 0; y < h; ++y) {
      png_read_row(png, px.row.data(), nullptr);
      if (px.shrink) {
        Composite(px.row.data(), px.width, px.rgb.At(0, 0));
        px.shrink->AddRow(px.rgb.At(0, 0));
      } else {
        Composite(px.row.data(), px.width, px.rgb.At(0, y));
      }
    }
    // Reads on to the end of the file, so one cut off behind its pixels fails as well.
    png_read_end(png, nullptr);
    return true;
  }
  px.bytes.resize(stride * px.height);
  px.rows.resize(px.height);
  for (png_uint_32 y = 0; y < px.height; ++y) px.rows[y] = px.bytes.data() + stride * y;
  png_read_image(png, px.rows.data());
  png_read_end(png, nullptr);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, const ScreenTarget* target, SourcePicture& picture,
               std::string& error) {
  // The length is tested first, because the signature check reads eight bytes.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  std::string png_error_text;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &png_error_text, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // Also reached when png itself is null, which libpng's destroy call accepts.
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  PngSource src{data, size, 0};
  PngPixels px;
  bool too_large = false;
  if (!ReadPngInto(png, info, &src, target, px, too_large)) {
    // The structs are freed on this way too; the size for the message comes from px, which
    // outlives them.
    png_destroy_read_struct(&png, &info, nullptr);
    error = too_large ? "too large: " + std::to_string(px.width) + " x " + std::to_string(px.height) + " pixels"
                      : "damaged PNG (" + png_error_text + ")";
    return false;
  }
  const png_uint_32 w = px.width, h = px.height;
  if (px.streamed) {
    picture.type = SourcePicture::Type::kRgb;
    picture.rgb = px.shrink ? px.shrink->Take() : std::move(px.rgb);
  } else if (px.indexed) {
    png_colorp plte = nullptr;
    int count = 0;
    // plte points into memory that info owns, so the colours are copied before the structs are
    // destroyed below.
    png_get_PLTE(png, info, &plte, &count);
    picture.type = SourcePicture::Type::kIndexed;
    picture.indexed.width = static_cast<int>(w);
    picture.indexed.height = static_cast<int>(h);
    picture.indexed.index.resize(static_cast<size_t>(w) * h);
    for (png_uint_32 y = 0; y < h; ++y) std::memcpy(&picture.indexed.index[static_cast<size_t>(y) * w], px.rows[y], w);
    picture.indexed.colors.clear();
    for (int i = 0; i < count; ++i) picture.indexed.colors.push_back({plte[i].red, plte[i].green, plte[i].blue});
  } else {
    picture.type = SourcePicture::Type::kRgb;
    picture.rgb = RgbImage(static_cast<int>(w), static_cast<int>(h));
    for (png_uint_32 y = 0; y < h; ++y) Composite(px.rows[y], w, picture.rgb.At(0, static_cast<int>(y)));
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
#endif  // PIQ_WITHOUT_LIBPNG

// stb_image reads through these so that a file cut short shows: its
// decoders take a missing byte as zero and would deliver the picture with
// a black end. A decoder that asks for bytes when none are left has been
// starved; whole files are read to their end and no further.
struct StbSource {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool starved = false;
};

int StbRead(void* user, char* out, int count) {
  auto* s = static_cast<StbSource*>(user);
  if (count <= 0) return 0;
  // Only a read that finds nothing left counts as starved. With 10 bytes left and 128 asked for,
  // the 10 are returned and no flag is set; the next request sets it.
  if (s->pos >= s->size) {
    s->starved = true;
    return 0;
  }
  const size_t n = std::min(static_cast<size_t>(count), s->size - s->pos);
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

void StbSkip(void* user, int count) {
  auto* s = static_cast<StbSource*>(user);
  if (count < 0) {
    // A negative count steps back, stopping at the start of the file. Adding it to the unsigned
    // pos wraps round to the right smaller value.
    s->pos = static_cast<size_t>(-count) > s->pos ? 0 : s->pos + count;
    return;
  }
  // Skipping exactly to the end is allowed; only going beyond it marks the file as cut short.
  if (static_cast<size_t>(count) > s->size - s->pos) {
    s->starved = true;
    s->pos = s->size;
  } else {
    s->pos += static_cast<size_t>(count);
  }
}

int StbEof(void* user) {
  auto* s = static_cast<StbSource*>(user);
  return s->pos >= s->size;
}

const stbi_io_callbacks kStbCallbacks = {StbRead, StbSkip, StbEof};

bool DecodeWithStb(const uint8_t* data, size_t size, SourcePicture& picture, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The probe has a source of its own; the load below starts again from byte 0 with a clear
  // starved flag.
  StbSource probe{data, size};
  if (!stbi_info_from_callbacks(&kStbCallbacks, &probe, &w, &h, &channels)) {
    error = "not a picture stb_image can read (" + Shown(stbi_failure_reason()) + ")";
    return false;
  }
  // (A BMP of lines top down has a negative height here.)
  if (w <= 0 || h == 0) {
    error = "damaged: no pixels";
    return false;
  }
  // Checked from the header's figures, before stb_image allocates the pixels. The height is
  // widened before abs, since the lowest int has no positive counterpart.
  if (static_cast<int64_t>(w) * std::abs(static_cast<int64_t>(h)) > kMaxSourcePixels) {
    error = "too large: " + std::to_string(w) + " x " + std::to_string(std::abs(static_cast<int64_t>(h))) + " pixels";
    return false;
  }
  StbSource src{data, size};
  // The 4 asks for RGBA whatever the file holds, as Composite needs. The load writes w and h anew,
  // and the picture is sized by those values.
  uint8_t* rgba = stbi_load_from_callbacks(&kStbCallbacks, &src, &w, &h, &channels, 4);
  if (rgba == nullptr) {
    error = "damaged picture (" + Shown(stbi_failure_reason()) + ")";
    return false;
  }
  // stb_image may report success for a file cut short, so the flag decides; the buffer has to be
  // freed here too.
  if (src.starved) {
    stbi_image_free(rgba);
    error = "truncated: the picture data ends early";
    return false;
  }
  picture.type = SourcePicture::Type::kRgb;
  picture.rgb = RgbImage(w, h);
  Composite(rgba, static_cast<size_t>(w) * h, picture.rgb.rgb.data());
  stbi_image_free(rgba);
  return true;
}

// RLE8 and RLE4 pictures through formats/bmp_image.h, as their colour
// table and its numbers; the others through stb_image.
bool DecodeBmp(const uint8_t* data, size_t size, SourcePicture& picture, std::string& error) {
  BmpHeader header;
  // A header that cannot be read also goes to stb_image, which then supplies the error message.
  if (ReadBmpHeader(data, size, header) != BmpStatus::kOk || !IsRunLengthBmp(header)) {
    return DecodeWithStb(data, size, picture, error);
  }
  picture.type = SourcePicture::Type::kIndexed;
  picture.indexed.width = header.width;
  picture.indexed.height = header.height;
  if (!DecodeRunLengthBmp(data, size, header, picture.indexed.index)) {
    error = "truncated BMP: the runs end before the picture";
    return false;
  }
  // Appends to the table, relying on DecodePicture having emptied the picture first.
  for (int i = 0; i < header.colors; ++i) {
    picture.indexed.colors.push_back({header.table[i][0], header.table[i][1], header.table[i][2]});
  }
  return true;
}

#ifndef PIQ_WITHOUT_LIBJPEG
// libjpeg's errors end the decode by longjmp; a file that ends early is
// only a warning to it (it fills the rest with grey), here a fault.
struct JpegErrors {
  // Must stay the first member: libjpeg hands back a pointer to mgr, and the handlers cast it to
  // the whole struct.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool truncated;
  char message[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  // libjpeg does not expect error_exit to return. The message is formatted before the jump, while
  // cinfo still describes the error.
  std::longjmp(e->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  // Negative levels are warnings, the others trace messages. Only the early end of the data is
  // noted; decoding goes on after other warnings.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

// kCmyk is not an error but a request to decode the same bytes with stb_image.
enum class JpegOutcome { kOk, kFailed, kCmyk };

// The steps that libjpeg may leave by longjmp: no object with a destructor
// of its own lives in this frame, the picture belongs to the caller.
JpegOutcome ReadJpegInto(jpeg_decompress_struct* cinfo, JpegErrors* errors, const uint8_t* data, size_t size,
                         const ScreenTarget* target, RgbImage& rgb) {
  // Set before the first libjpeg call, so that an error while creating the decompressor lands here
  // too.
  if (setjmp(errors->jump)) return JpegOutcome::kFailed;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) return JpegOutcome::kCmyk;
  const int w = static_cast<int>(cinfo->image_width), h = static_cast<int>(cinfo->image_height);
  if (static_cast<int64_t>(w) * h > kMaxSourcePixels) {
    // DecodeJpeg recognises this case by the text's first words, "too large"; change both
    // together.
    std::snprintf(errors->message, sizeof errors->message, "too large: %d x %d pixels", w, h);
    return JpegOutcome::kFailed;
  }
  // Shrunk in the DCT (1/2, 1/4 or 1/8) to the smallest size at least twice
  // its place on the screen.
  cinfo->scale_num = 1;
  // Without a target the picture is decoded at full size.
  cinfo->scale_denom = static_cast<unsigned>(target == nullptr ? 1 : ShrinkFactor(w, h, *target, 8, true));
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  // The output size is read after the start call, when libjpeg has applied the scale.
  rgb = RgbImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height));
  // Stops as soon as the early end is noted, so the filler lines behind it are not decoded.
  while (cinfo->output_scanline < cinfo->output_height && !errors->truncated) {
    JSAMPROW row = rgb.At(0, static_cast<int>(cinfo->output_scanline));
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
  }
  if (errors->truncated || cinfo->output_scanline < cinfo->output_height) {
    // A loop left because no line came is reported as truncated as well.
    errors->truncated = true;
    return JpegOutcome::kFailed;
  }
  jpeg_finish_decompress(cinfo);
  // Finishing reads the rest of the file and can raise the warning once more, so the flag is
  // tested again.
  return errors->truncated ? JpegOutcome::kFailed : JpegOutcome::kOk;
}

// Baseline and progressive JPEG of grey or YCbCr through libjpeg(-turbo);
// CMYK pictures through stb_image.
bool DecodeJpeg(const uint8_t* data, size_t size, const ScreenTarget* target, SourcePicture& picture,
                std::string& error) {
  // Zeroed, so that the destroy call below is valid even if creating the decompressor failed.
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegFail;
  errors.mgr.emit_message = JpegMessage;
  RgbImage rgb;
  const JpegOutcome outcome = ReadJpegInto(&cinfo, &errors, data, size, target, rgb);
  // Done once, before the switch, for every outcome; errors is a separate object, so its message
  // can still be read.
  jpeg_destroy_decompress(&cinfo);
  switch (outcome) {
    case JpegOutcome::kCmyk:
      return DecodeWithStb(data, size, picture, error);
    case JpegOutcome::kFailed:
      if (errors.truncated) {
        error = "truncated: the picture data ends early";
      } else if (std::strncmp(errors.message, "too large", 9) == 0) {
        error = errors.message;
      } else {
        error = "damaged JPEG (" + Shown(errors.message) + ")";
      }
      return false;
    case JpegOutcome::kOk:
      break;
  }
  picture.type = SourcePicture::Type::kRgb;
  picture.rgb = std::move(rgb);
  return true;
}
#endif  // PIQ_WITHOUT_LIBJPEG

#ifdef PIQ_WITHOUT_LIBPNG
// A palette PNG (colour type 3, no transparency) of at most 16 distinct
// entries, decoded to true colours by stb_image, back as the indexed
// picture libpng gives: each pixel the entry of its colour.
void RecoverPngPalette(const uint8_t* data, size_t size, SourcePicture& picture) {
  // The signature and the IHDR chunk take 33 bytes. The colour type stands at 25: 8 of signature,
  // 8 of length and name, 8 of size, 1 of bit depth.
  if (picture.type != SourcePicture::Type::kRgb || size < 33 || data[25] != 3) return;
  auto big32 = [&](size_t at) {
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  std::vector<std::array<uint8_t, 3>> colors;
  // A chunk is four bytes of length, four of name, the data and four of checksum: 12 bytes plus
  // the length.
  for (size_t at = 8; at + 12 <= size;) {
    const uint32_t length = big32(at);
    // The loop condition guarantees at least 12 bytes, so the subtraction cannot wrap, and a chunk
    // reaching past the end stops the search.
    if (length > size - at - 12) return;
    const uint8_t* type = data + at + 4;
    if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "IDAT", 4) == 0) {
      // Transparency leaves the picture in true colours, as DecodePng does. IDAT ends the walk,
      // because the PNG format puts PLTE before it.
      if (type[0] == 't') return;
      break;
    }
    if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length % 3 != 0 || length / 3 > 16) return;
      for (uint32_t i = 0; i < length; i += 3) colors.push_back({data[at + 8 + i], data[at + 9 + i], data[at + 10 + i]});
    }
    at += 12 + length;
  }
  if (colors.empty()) return;
  for (size_t i = 0; i < colors.size(); ++i)
    for (size_t j = i + 1; j < colors.size(); ++j)
      if (colors[i] == colors[j]) return;  // two entries of one colour: the pixels cannot tell them apart
  IndexedImage indexed;
  indexed.width = picture.rgb.width;
  indexed.height = picture.rgb.height;
  indexed.colors = colors;
  indexed.index.resize(static_cast<size_t>(indexed.width) * indexed.height);
  for (size_t p = 0; p < indexed.index.size(); ++p) {
    const uint8_t* c = &picture.rgb.rgb[3 * p];
    size_t i = 0;
    while (i < colors.size() && !(colors[i][0] == c[0] && colors[i][1] == c[1] && colors[i][2] == c[2])) ++i;
    // A colour outside the table gives up the whole attempt; picture is untouched, since the
    // numbers are gathered in a local image.
    if (i == colors.size()) return;
    indexed.index[p] = static_cast<uint8_t>(i);
  }
  picture.type = SourcePicture::Type::kIndexed;
  picture.indexed = std::move(indexed);
  picture.rgb = RgbImage();
}
#endif

bool DecodePcxFile(const uint8_t* data, size_t size, SourcePicture& picture, std::string& error) {
  PcxImage pcx;
  switch (DecodePcx(data, size, pcx)) {
    case PcxStatus::kOk:
      break;
    case PcxStatus::kNotPcx:
      error = "not a PCX picture of 8 bits in 1, 3 or 4 planes, run-length encoded";
      return false;
    case PcxStatus::kTooLarge:
      error = "PCX picture too large";
      return false;
    case PcxStatus::kNoPixels:
      error = "truncated PCX: no pixel data behind the header";
      return false;
    case PcxStatus::kLargerThanFile:
      error = "truncated PCX: a file of " + std::to_string(size) + " bytes cannot hold " + std::to_string(pcx.width) +
              " x " + std::to_string(pcx.height) + " pixels";
      return false;
  }
  // The decoder accepts a file that ends within its lines and tells how many it got; here anything
  // short of the full height is refused.
  if (pcx.lines_decoded < pcx.height) {
    error = "truncated PCX: " + std::to_string(pcx.lines_decoded) + " of " + std::to_string(pcx.height) + " lines";
    return false;
  }
  if (pcx.planes > 1) {
    picture.type = SourcePicture::Type::kRgb;
    picture.rgb = RgbImage(pcx.width, pcx.height);
    // Four planes carry alpha and are blended over black; three are already RGB triples and move
    // over without a copy.
    if (pcx.planes == 4) {
      Composite(pcx.pixels.data(), static_cast<size_t>(pcx.width) * pcx.height, picture.rgb.rgb.data());
    } else {
      picture.rgb.rgb = std::move(pcx.pixels);
    }
    return true;
  }
  // Tested before has_palette, so that a palette lacking only its marker byte gets the more exact
  // message.
  if (pcx.palette_unmarked) {
    error = "damaged PCX: no 0Ch byte in front of the 256-colour palette";
    return false;
  }
  if (!pcx.has_palette) {
    error = "truncated PCX: no 256-colour palette at the end";
    return false;
  }
  picture.type = SourcePicture::Type::kIndexed;
  picture.indexed.width = pcx.width;
  picture.indexed.height = pcx.height;
  picture.indexed.index = std::move(pcx.pixels);
  picture.indexed.colors.resize(256);
  for (int i = 0; i < 256; ++i) {
    picture.indexed.colors[i] = {pcx.palette[3 * i], pcx.palette[3 * i + 1], pcx.palette[3 * i + 2]};
  }
  return true;
}

bool DecodeScreen5(const uint8_t* data, size_t size, bool with_palette, SourcePicture& picture,
                   std::string& error) {
  Screen5Image image;
  if (ReadScreen5Image(data, size, image) != Screen5Status::kOk) {
    error = "truncated screen-5 file: " + std::to_string(size) + " bytes, " +
            std::to_string(kBsaveHeaderSize + kScreen5PictureBytes) + " needed for 212 lines";
    return false;
  }
  picture.type = SourcePicture::Type::kMsx;
  picture.msx = MsxPicture(image.lines);
  picture.msx.pixels = image.pixels;
  // The MSX's own colours go in first and stay unless the file brings a usable palette.
  picture.msx.palette = kMsx2Palette;
  // A palette of nothing but zeros was never set: the picture was saved
  // without one, and shows in the MSX's own colours.
  const bool blank = std::all_of(std::begin(image.palette), std::end(image.palette), [](uint8_t b) { return b == 0; });
  // False tells the caller that the colours are the standard ones; with_palette is false for .SR5,
  // whatever the image reader found.
  picture.msx_has_palette = with_palette && image.has_palette && !blank;
  if (picture.msx_has_palette) {
    for (int i = 0; i < 16; ++i) picture.msx.palette[i] = ColorOfEntry(&image.palette[2 * i]);
  }
  return true;
}

bool DecodeGpl(const uint8_t* data, size_t size, MsxPalette& palette, std::string& error) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  // rfind at position 0 is a test for the prefix, so text behind the words does not matter.
  if (!std::getline(in, line) || line.rfind("GIMP Palette", 0) != 0) {
    error = "not a GIMP palette (no \"GIMP Palette\" line)";
    return false;
  }
  int n = 0;
  // Colours beyond the sixteenth are not read. With fewer, the remaining entries keep what the
  // caller put there.
  while (n < 16 && std::getline(in, line)) {
    std::istringstream fields(line);
    int r, g, b;
    // A line that does not begin with three numbers, such as a name or column header, is skipped;
    // a colour's name behind its numbers is ignored.
    if (line.empty() || line[0] == '#' || !(fields >> r >> g >> b)) continue;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
      error = "colour out of range in GIMP palette: " + Shown(line);
      return false;
    }
    const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    // Written as it is read, so an error on a later line leaves the palette partly replaced.
    palette[n++] = NearestGridColor(rgb);
  }
  if (n == 0) {
    error = "GIMP palette without colours";
    return false;
  }
  return true;
}

// What the header announces, before a decoder allocates for it.
bool PassesHeaderCheck(FileKind kind, const uint8_t* data, size_t size, std::string& error) {
  switch (kind) {
    case FileKind::kPng:
      return CheckPngHeader(data, size, error);
    case FileKind::kJpeg:
      return CheckJpegHeader(data, size, error);
    case FileKind::kGif:
      return CheckGifHeader(data, size, error);
    case FileKind::kTga:
      return CheckTgaHeader(data, size, error);
    case FileKind::kBmp:
      return CheckBmpHeader(data, size, error);
    // The other kinds have no check here; the PCX and screen-5 decoders report through a status of
    // their own.
    default:
      return true;
  }
}

}  // namespace

// Goes by way of the DAC values that DecodePaletteEntry gives, each turned into an MSX level;
// EntryOfColor takes the same way back.
MsxColor ColorOfEntry(const uint8_t entry[2]) {
  uint8_t r, g, b;
  DecodePaletteEntry(entry, r, g, b);
  return MsxColor{DacToLevel(r), DacToLevel(g), DacToLevel(b)};
}

void EntryOfColor(MsxColor c, uint8_t entry[2]) {
  EncodePaletteEntry(LevelToDac(c.r), LevelToDac(c.g), LevelToDac(c.b), entry);
}

FileKind KindOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot in a directory name is no extension: in "art.d/picture" it stands before the slash, so
  // the kind is unknown.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return FileKind::kUnknown;
  // Lowered so that PIC.PCX and pic.pcx are the same kind; the name alone decides, the contents
  // are not looked at.
  const std::string ext = Lower(path.substr(dot + 1));
  static const struct {
    const char* ext;
    FileKind kind;
  } kKinds[] = {{"png", FileKind::kPng}, {"jpg", FileKind::kJpeg}, {"jpeg", FileKind::kJpeg},
                {"bmp", FileKind::kBmp}, {"gif", FileKind::kGif},  {"tga", FileKind::kTga},
                {"pcx", FileKind::kPcx}, {"ge5", FileKind::kGe5},  {"sc5", FileKind::kSc5},
                {"sr5", FileKind::kSr5}, {"pl5", FileKind::kPl5},  {"gpl", FileKind::kGpl}};
  for (const auto& k : kKinds) {
    if (ext == k.ext) return k.kind;
  }
  return FileKind::kUnknown;
}

bool IsScreen5(FileKind kind) { return kind == FileKind::kGe5 || kind == FileKind::kSc5 || kind == FileKind::kSr5; }

bool DecodePicture(FileKind kind, const uint8_t* data, size_t size, SourcePicture& picture, std::string& error,
                   const ScreenTarget* target) {
  // Drops whatever an earlier decode left, which matters because DecodeBmp appends its colours.
  picture = SourcePicture{};
  if (!PassesHeaderCheck(kind, data, size, error)) return false;
  switch (kind) {
    case FileKind::kPng:
#ifdef PIQ_WITHOUT_LIBPNG
      // A build without libpng (the web page) reads PNG through stb_image:
      // the same pixels; a small colour table is found again from the
      // file's PLTE chunk, so its entries keep their order as natively.
      if (!DecodeWithStb(data, size, picture, error)) return false;
      // Has no result to test: if the table cannot be found again, the true colours stay and are
      // just as valid.
      RecoverPngPalette(data, size, picture);
      return true;
#else
      return DecodePng(data, size, target, picture, error);
#endif
    case FileKind::kBmp:
      return DecodeBmp(data, size, picture, error);
    // In a build without libjpeg this case runs on into the next ones and stb_image reads the
    // file.
    case FileKind::kJpeg:
#ifndef PIQ_WITHOUT_LIBJPEG
      return DecodeJpeg(data, size, target, picture, error);
#endif
    case FileKind::kGif:
    case FileKind::kTga:
      return DecodeWithStb(data, size, picture, error);
    case FileKind::kPcx:
      return DecodePcxFile(data, size, picture, error);
    case FileKind::kGe5:
    case FileKind::kSc5:
      return DecodeScreen5(data, size, true, picture, error);
    case FileKind::kSr5:
      return DecodeScreen5(data, size, false, picture, error);
    default:
      error = "not a picture type piq-convert reads";
      return false;
  }
}

bool ApplyPl5(const uint8_t* data, size_t size, SourcePicture& picture) {
  uint8_t entries[32];
  // Only a screen-5 picture takes a separate palette. The entries are read into a buffer first, so
  // the picture is unchanged on false.
  if (picture.type != SourcePicture::Type::kMsx || !ReadPl5(data, size, entries)) return false;
  for (int i = 0; i < 16; ++i) picture.msx.palette[i] = ColorOfEntry(&entries[2 * i]);
  picture.msx_has_palette = true;
  return true;
}

bool DecodePalette(FileKind kind, const uint8_t* data, size_t size, MsxPalette& palette, std::string& error) {
  if (kind == FileKind::kGpl) return DecodeGpl(data, size, palette, error);
  if (kind == FileKind::kPl5) {
    uint8_t entries[32];
    if (!ReadPl5(data, size, entries)) {
      error = "a .PL5 palette file holds 256 bytes, this one " + std::to_string(size);
      return false;
    }
    for (int i = 0; i < 16; ++i) palette[i] = ColorOfEntry(&entries[2 * i]);
    return true;
  }
  if (kind == FileKind::kGe5 || kind == FileKind::kSc5) {
    // The whole picture is decoded for its 16 colours. .SR5 is not accepted here, since
    // DecodePicture does not take a palette from it either.
    SourcePicture picture;
    if (!DecodeScreen5(data, size, true, picture, error)) return false;
    // An all-zero palette counts as none too, so the standard colours are not passed off as the
    // file's own.
    if (!picture.msx_has_palette) {
      error = "the screen-5 file holds no palette";
      return false;
    }
    palette = picture.msx.palette;
    return true;
  }
  error = "not a palette file (.PL5, .GE5, .SC5 or .gpl)";
  return false;
}

}  // namespace conv
