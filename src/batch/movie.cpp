#include "batch/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "batch/failure.h"
#include "batch/ffmpeg_messages.h"
#include "batch/listing.h"
#include "batch/output_file.h"
#include "raster/palette.h"

namespace kd::batch {

namespace {

// The films, one row each: the extension that chooses it, FFmpeg's muxer
// and encoder, and the encoder's settings. A new film format is a new row.
struct FilmFormat {
  const char* Extension;   // of the film's file, in any case
  const char* Muxer;
  const char* Encoder;     // by name; null: FFmpeg's GIF encoder
  // The run screen's 16 colours as a palette, any size; otherwise YUV 4:2:0
  // in BT.601, which needs an even width and height.
  bool Paletted;
  bool ConstantQuality;    // no bit rate: the quality of "crf" alone
  struct Setting {
    const char* Name;
    const char* Value;
  };
  Setting EncoderSettings[4];  // unused ones have no name
  const char* MuxerFlags;      // "movflags", or null
};

constexpr FilmFormat FilmFormats[] = {
    {".mp4", "mp4", "libx264", false, false, {{"preset", "fast"}, {"crf", "20"}}, "+faststart"},
    {".webm", "webm", "libvpx-vp9", false, true,
     {{"crf", "32"}, {"deadline", "good"}, {"cpu-used", "5"}, {"row-mt", "1"}}, nullptr},
    {".gif", "gif", nullptr, true, false, {}, nullptr},
};

// By the file's extension; a usage Failure naming the extensions otherwise.
const FilmFormat& FilmFormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const FilmFormat& film : FilmFormats)
    if (extension == film.Extension) return film;
  UsageFail("--movie: '" + path + "' must end in " + FilmExtensions(", ", " or "));
}

}  // namespace

// The muxers seek back (MP4 writes its index at the end), so the film is
// kept in memory until it is complete. Outside the anonymous namespace: the
// film's state (Movie::State) holds one.
struct MemoryOutput {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

namespace {

int WriteBytes(void* opaque, uint8_t* buffer, int size) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  if (out->Bytes.size() < out->Position + size) out->Bytes.resize(out->Position + size);
  std::memcpy(out->Bytes.data() + out->Position, buffer, static_cast<size_t>(size));
  out->Position += static_cast<size_t>(size);
  return size;
}

// avio's seek on a buffer of `size` bytes read or written at `position`.
int64_t SeekIn(size_t& position, int64_t size, int64_t offset, int whence) {
  int64_t target = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(position) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  if (target < 0) return -1;
  position = static_cast<size_t>(target);
  return target;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  return SeekIn(out->Position, static_cast<int64_t>(out->Bytes.size()), offset, whence);
}

// MP4's index goes to the front for browsers that play while loading
// (faststart): the muxer reads the film back through a second context,
// opened here on the same bytes.
struct MemoryReader {
  const MemoryOutput* Source;
  size_t Position = 0;
};

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
  auto* in = static_cast<MemoryReader*>(opaque);
  const std::vector<uint8_t>& bytes = in->Source->Bytes;
  if (in->Position >= bytes.size()) return AVERROR_EOF;
  const size_t count = std::min(bytes.size() - in->Position, static_cast<size_t>(size));
  std::memcpy(buffer, bytes.data() + in->Position, count);
  in->Position += count;
  return static_cast<int>(count);
}

int64_t SeekReader(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<MemoryReader*>(opaque);
  return SeekIn(in->Position, static_cast<int64_t>(in->Source->Bytes.size()), offset, whence);
}

constexpr int BufferBytes = 1 << 16;

int OpenForReadingBack(AVFormatContext* format, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if (!(flags & AVIO_FLAG_READ) || (flags & AVIO_FLAG_WRITE)) return AVERROR(EINVAL);
  auto* reader = new MemoryReader{static_cast<const MemoryOutput*>(format->opaque)};
  auto* buffer = static_cast<uint8_t*>(av_malloc(BufferBytes));
  *pb = buffer ? avio_alloc_context(buffer, BufferBytes, 0, reader, ReadBytes, nullptr, SeekReader) : nullptr;
  if (!*pb) {
    av_free(buffer);
    delete reader;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseReadingBack(AVFormatContext*, AVIOContext* pb) {
  delete static_cast<MemoryReader*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  return 0;
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

void CheckFilmName(const std::string& path) { FilmFormatOf(path); }

std::string FilmExtensions(const char* between, const char* beforeLast) {
  return Listed(std::span<const FilmFormat>(FilmFormats), [](const FilmFormat& f) { return f.Extension; }, between,
                beforeLast);
}

struct Movie::State {
  std::string Path;
  const FilmFormat* Film = nullptr;
  int Width = 0, Height = 0;
  MemoryOutput Output;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  AVStream* Stream = nullptr;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  std::vector<uint32_t> Rgb;           // an indexed frame in colour, for H.264 and VP9
  std::map<uint32_t, uint8_t> Nearest;  // colour -> palette index, for GIF
  int64_t Count = 0;
  bool Finished = false;

  [[noreturn]] void FailWith(const std::string& what, int code) {
    const std::string said = LastFfmpegMessage();
    Fail("cannot make film " + Path + ": " + what + (code ? " (" + ErrorText(code) + ")" : "") +
         (said.empty() ? "" : ": " + said));
  }

  void Drain() {
    while (true) {
      const int got = avcodec_receive_packet(Codec, Packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      if (got < 0) FailWith("encoding failed", got);
      // Every frame lasts one tick; without it the MP4 muxer cuts the last
      // frame off the edit list.
      if (Packet->duration == 0) Packet->duration = 1;
      av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
      Packet->stream_index = Stream->index;
      const int written = av_interleaved_write_frame(Format, Packet);
      if (written < 0) FailWith("writing failed", written);
    }
  }

  void Send(AVFrame* frame) {
    const int sent = avcodec_send_frame(Codec, frame);
    if (sent < 0) FailWith("encoding failed", sent);
    Drain();
  }

  uint8_t PaletteIndex(uint32_t rgb) {
    const auto found = Nearest.find(rgb);
    if (found != Nearest.end()) return found->second;
    const uint32_t* palette = raster::VgaPaletteRgb.data();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
      const long dr = long(rgb >> 16 & 255) - long(palette[i] >> 16 & 255);
      const long dg = long(rgb >> 8 & 255) - long(palette[i] >> 8 & 255);
      const long db = long(rgb & 255) - long(palette[i] & 255);
      const long distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    Nearest.emplace(rgb, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  }

  ~State() {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    avcodec_free_context(&Codec);
    if (Format) {
      if (Format->pb) {
        av_freep(&Format->pb->buffer);
        avio_context_free(&Format->pb);
      }
      avformat_free_context(Format);
    }
  }
};

Movie::Movie(const std::string& path, int width, int height, int framesPerSecond)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Path = path;
  s.Film = &FilmFormatOf(path);
  s.Width = width;
  s.Height = height;
  KeepFfmpegMessages();
  if (!s.Film->Paletted && (width % 2 || height % 2))
    UsageFail("--movie: " + path + " needs an even width and height, not " + std::to_string(width) + "x" +
              std::to_string(height));
  int code = avformat_alloc_output_context2(&s.Format, nullptr, s.Film->Muxer, nullptr);
  if (code < 0 || !s.Format) s.FailWith("no muxer", code);
  auto* buffer = static_cast<uint8_t*>(av_malloc(BufferBytes));
  s.Format->pb = avio_alloc_context(buffer, BufferBytes, 1, &s.Output, nullptr, WriteBytes, SeekBytes);
  if (!s.Format->pb) s.FailWith("out of memory", 0);
  s.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s.Format->opaque = &s.Output;
  s.Format->io_open = OpenForReadingBack;
  s.Format->io_close2 = CloseReadingBack;

  const AVCodec* codec = s.Film->Encoder ? avcodec_find_encoder_by_name(s.Film->Encoder)
                                         : avcodec_find_encoder(AV_CODEC_ID_GIF);
  if (!codec) s.FailWith("this FFmpeg has no encoder for it", 0);
  s.Codec = avcodec_alloc_context3(codec);
  s.Codec->width = width;
  s.Codec->height = height;
  s.Codec->time_base = AVRational{1, framesPerSecond};
  s.Codec->framerate = AVRational{framesPerSecond, 1};
  s.Codec->pix_fmt = s.Film->Paletted ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  s.Codec->gop_size = framesPerSecond * 2;
  // Browsers expect BT.601 for these sizes; say so rather than leave it unknown.
  if (!s.Film->Paletted) {
    s.Codec->colorspace = AVCOL_SPC_BT470BG;
    s.Codec->color_range = AVCOL_RANGE_MPEG;
  }
  if (s.Format->oformat->flags & AVFMT_GLOBALHEADER) s.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (s.Film->ConstantQuality) s.Codec->bit_rate = 0;
  for (const FilmFormat::Setting& setting : s.Film->EncoderSettings)
    if (setting.Name) av_opt_set(s.Codec->priv_data, setting.Name, setting.Value, 0);
  code = avcodec_open2(s.Codec, codec, nullptr);
  if (code < 0) s.FailWith("the encoder refuses the settings", code);
  s.Stream = avformat_new_stream(s.Format, nullptr);
  if (!s.Stream) s.FailWith("out of memory", 0);
  s.Stream->time_base = s.Codec->time_base;
  avcodec_parameters_from_context(s.Stream->codecpar, s.Codec);
  AVDictionary* muxing = nullptr;
  if (s.Film->MuxerFlags) av_dict_set(&muxing, "movflags", s.Film->MuxerFlags, 0);
  code = avformat_write_header(s.Format, &muxing);
  av_dict_free(&muxing);
  if (code < 0) s.FailWith("the header cannot be written", code);

  s.Frame = av_frame_alloc();
  s.Packet = av_packet_alloc();
  if (!s.Frame || !s.Packet) s.FailWith("out of memory", 0);
  s.Frame->format = s.Codec->pix_fmt;
  s.Frame->width = width;
  s.Frame->height = height;
  code = av_frame_get_buffer(s.Frame, 0);
  if (code < 0) s.FailWith("out of memory", code);
  if (!s.Film->Paletted) {
    s.Scaler = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.Scaler) s.FailWith("no colour conversion", 0);
    s.Rgb.resize(static_cast<size_t>(width) * height);
  }
}

Movie::~Movie() = default;

int Movie::Frames() const { return static_cast<int>(state_->Count); }

void Movie::Add(const raster::IndexedFrame& frame) {
  State& s = *state_;
  if (frame.Width != s.Width || frame.Height != s.Height) s.FailWith("frames of different sizes", 0);
  const int code = av_frame_make_writable(s.Frame);
  if (code < 0) s.FailWith("out of memory", code);
  const size_t pixels = static_cast<size_t>(s.Width) * s.Height;
  if (s.Film->Paletted) {
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x)
        s.Frame->data[0][y * s.Frame->linesize[0] + x] = frame.Pixels[static_cast<size_t>(y) * s.Width + x] & 15;
    auto* palette = reinterpret_cast<uint32_t*>(s.Frame->data[1]);
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | raster::VgaPaletteRgb[i & 15];
  } else {
    const uint32_t* colours = raster::VgaPaletteRgb.data();
    for (size_t i = 0; i < pixels; ++i) s.Rgb[i] = colours[frame.Pixels[i] & 15];
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(s.Rgb.data())};
    const int strides[1] = {s.Width * 4};
    sws_scale(s.Scaler, planes, strides, 0, s.Height, s.Frame->data, s.Frame->linesize);
  }
  s.Frame->pts = s.Count++;
  s.Send(s.Frame);
}

void Movie::Add(const RgbImage& picture) {
  State& s = *state_;
  if (picture.Width_px != s.Width || picture.Height_px != s.Height) s.FailWith("frames of different sizes", 0);
  if (s.Film->Paletted) {
    std::vector<uint8_t> indexed(picture.Pixels.size());
    for (size_t i = 0; i < indexed.size(); ++i) indexed[i] = s.PaletteIndex(picture.Pixels[i]);
    Add(raster::IndexedFrame{indexed.data(), s.Width, s.Height});
    return;
  }
  const int code = av_frame_make_writable(s.Frame);
  if (code < 0) s.FailWith("out of memory", code);
  const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(picture.Pixels.data())};
  const int strides[1] = {s.Width * 4};
  sws_scale(s.Scaler, planes, strides, 0, s.Height, s.Frame->data, s.Frame->linesize);
  s.Frame->pts = s.Count++;
  s.Send(s.Frame);
}

void Movie::Finish() {
  State& s = *state_;
  if (s.Finished) return;
  s.Finished = true;
  s.Send(nullptr);
  const int code = av_write_trailer(s.Format);
  if (code < 0) s.FailWith("the end cannot be written", code);
  avio_flush(s.Format->pb);
  WriteOutputFile(s.Path, s.Output.Bytes);
}

}  // namespace kd::batch
