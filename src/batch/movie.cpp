#include "batch/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

#include "batch/failure.h"
#include "batch/ffmpeg_messages.h"
#include "batch/film_segments.h"
#include "batch/output_file.h"
#include "raster/palette.h"

namespace kd::batch {

// The muxers seek back (MP4 writes its index at the end), so the film is
// kept in memory until it is complete. Outside the anonymous namespace: the
// film's state (FfmpegMovie::State) holds one.
struct MemoryOutput {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

namespace {

// Writes at Position, which a seek may have moved back, so old bytes are overwritten and the
// vector grows only for the rest: 4 bytes at position 8 of 10 make it 12 long. After a seek beyond
// the end, resize fills the gap with zeros.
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
  // AVSEEK_FORCE is only a flag added to the mode, so it is masked off before the comparison.
  switch (whence & ~AVSEEK_FORCE) {
    // A question about the size, not a move: the position stays where it is.
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(position) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  // Only targets before the start are refused. One beyond the end is allowed: a writer then fills
  // the gap and a reader gets the end of file.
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
  // Points at the MemoryOutput rather than at its bytes, because the vector may move them when the
  // muxer writes between two reads.
  const MemoryOutput* Source;
  size_t Position = 0;
};

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
  auto* in = static_cast<MemoryReader*>(opaque);
  const std::vector<uint8_t>& bytes = in->Source->Bytes;
  // avio expects AVERROR_EOF at the end, not a count of 0.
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

// Installed as the format's io_open. It finds the film's bytes through format->opaque, which the
// constructor points at Output, and gives the muxer a reader with its own position, so reading
// does not disturb the place where writing goes on.
int OpenForReadingBack(AVFormatContext* format, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  // Only plain reading is served; a muxer that wanted to open a further output would get an error
  // here.
  if (!(flags & AVIO_FLAG_READ) || (flags & AVIO_FLAG_WRITE)) return AVERROR(EINVAL);
  auto* reader = new MemoryReader{static_cast<const MemoryOutput*>(format->opaque)};
  auto* buffer = static_cast<uint8_t*>(av_malloc(BufferBytes));
  *pb = buffer ? avio_alloc_context(buffer, BufferBytes, 0, reader, ReadBytes, nullptr, SeekReader) : nullptr;
  // Either allocation may have failed. av_free accepts null, so one path clears up after both.
  if (!*pb) {
    av_free(buffer);
    delete reader;
    return AVERROR(ENOMEM);
  }
  return 0;
}

// Counterpart of OpenForReadingBack. The reader is deleted while pb still exists to lead to it,
// and the buffer is freed through pb because avio may have replaced the one it was given.
int CloseReadingBack(AVFormatContext*, AVIOContext* pb) {
  delete static_cast<MemoryReader*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  return 0;
}

// BT.601 in the limited range, as the films are tagged; integer weights
// that round as the usual 8-bit conversion does.
struct Yuv {
  uint8_t Y, U, V;
};
constexpr Yuv Bt601(uint32_t rgb) {
  const int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  return Yuv{static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
             static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
             static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

// VP9 films and H.264 films for any player keep one colour sample for each
// 2x2 block (4:2:0), so a lone dot of one screen pixel would lose its
// colour. Drawn at twice the size, each picture pixel is a 2x2 block of its
// own and keeps its colour exactly. Pictures beyond this many pixels
// (larger than 1920x1080) stay at their size: browsers decode films of up
// to 4K. The other H.264 films keep every pixel's colour (4:4:4) at the
// picture's own size.
constexpr int64_t LargestDoubledPixels = int64_t{1920} * 1080;

// One picture into the frame's planes, each pixel a Scale x Scale block of
// luma over one colour sample (4:4:4 at 1, 4:2:0 at 2); only the pixels for
// which `changed(i)` holds (the planes keep the rest).
template <int Scale, typename Changed, typename YuvAt>
void PutPixels(AVFrame* frame, int width, int height, Changed changed, YuvAt yuvAt) {
  for (int y = 0; y < height; ++y) {
    uint8_t* luma = frame->data[0] + static_cast<ptrdiff_t>(Scale * y) * frame->linesize[0];
    uint8_t* u = frame->data[1] + static_cast<ptrdiff_t>(y) * frame->linesize[1];
    uint8_t* v = frame->data[2] + static_cast<ptrdiff_t>(y) * frame->linesize[2];
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (!changed(i)) continue;
      const Yuv c = yuvAt(i);
      for (int dy = 0; dy < Scale; ++dy)
        for (int dx = 0; dx < Scale; ++dx) luma[dy * frame->linesize[0] + Scale * x + dx] = c.Y;
      u[x] = c.U;
      v[x] = c.V;
    }
  }
}

// H.264 films are cut into pieces of this many seconds, each begun with a
// key frame and encoded on a core of its own.
constexpr int SegmentSeconds = 2;

class FfmpegMovie final : public Movie {
 public:
  FfmpegMovie(const std::string& path, MovieKind kind, int width, int height, int framesPerSecond, bool forAnyPlayer);
  ~FfmpegMovie() override;
  void Add(const raster::IndexedFrame& frame) override;
  void Add(const RgbImage& picture) override;
  void Finish() override;
  int Frames() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct FfmpegMovie::State {
  std::string Path;
  MovieKind Kind{};
  int Width = 0, Height = 0;
  int FramesPerSecond = 25;
  bool Chroma420 = false;  // WebM, and MP4 for any player
  int Scale = 1;           // the film's pixels to a picture pixel, each way
  Yuv PaletteYuv[16] = {};
  // The screen that the frame's planes show: from one step to the next only
  // the moving dots change, and only they are drawn again.
  std::vector<uint8_t> Shown;
  MemoryOutput Output;
  const AVCodec* Encoder = nullptr;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;  // one encoder for the whole film: WebM, GIF, MP4 of large pictures
  AVStream* Stream = nullptr;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;         // 4:2:0 of pictures kept at their size
  std::map<uint32_t, uint8_t> Nearest;  // colour -> palette index, for GIF
  // MP4: the film in pieces on every core, its header written with the
  // first packet (the pictures' kind chooses the encoder's settings).
  std::unique_ptr<FilmSegments> Segments;
  bool Lossless = true;  // the screen's colour numbers; pictures of any colours lossy
  bool HeaderWritten = false;
  int64_t Count = 0;
  bool Finished = false;

  [[noreturn]] void FailWith(const std::string& what, int code) {
    const std::string said = LastFfmpegMessage();
    Fail("cannot make film " + Path + ": " + what + (code ? " (" + ErrorText(code) + ")" : "") +
         (said.empty() ? "" : ": " + said));
  }

  // An encoder with the film's settings on `threads` threads (0: every core).
  AVCodecContext* OpenEncoder(int threads) {
    AVCodecContext* codec = avcodec_alloc_context3(Encoder);
    if (!codec) FailWith("out of memory", 0);
    codec->width = Width * Scale;
    codec->height = Height * Scale;
    codec->time_base = AVRational{1, FramesPerSecond};
    codec->framerate = AVRational{FramesPerSecond, 1};
    codec->pix_fmt = Kind == MovieKind::Gif ? AV_PIX_FMT_PAL8 : Chroma420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
    codec->gop_size = FramesPerSecond * SegmentSeconds;
    // The colours as converted (BT.601's matrix, the limited range), tagged so
    // that no player has to guess.
    if (Kind != MovieKind::Gif) {
      codec->colorspace = AVCOL_SPC_SMPTE170M;
      codec->color_range = AVCOL_RANGE_MPEG;
    }
    codec->thread_count = threads;
    if (Format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Kind == MovieKind::Mp4 && Chroma420) {
      // What every player decodes: the High profile, where lossless coding
      // would need High 4:4:4 Predictive, so lossy at CRF 20. veryfast
      // without B-frames: a third of ultrafast's file for about twice its
      // time; B-frames would save a tenth more for 1.7 times the time.
      // The simplest motion search and a short look-ahead cost 1% in size
      // for a sixth less time and a fifth less memory.
      av_opt_set(codec->priv_data, "profile", "high", 0);
      av_opt_set(codec->priv_data, "preset", "veryfast", 0);
      av_opt_set(codec->priv_data, "x264-params", "bframes=0:me=dia:subme=1:rc-lookahead=5", 0);
      av_opt_set(codec->priv_data, "crf", "20", 0);
    } else if (Kind == MovieKind::Mp4) {
      // The fastest search with CABAC's coding, which costs half as much
      // time again for a film two fifths smaller here. The screen's sharp dots are kept exactly
      // (lossless, and smaller than a lossy film at CRF 20, whose rounding
      // around every dot costs bits too); pictures of any colour at CRF 20.
      av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
      av_opt_set(codec->priv_data, "x264-params", "cabac=1", 0);
      av_opt_set(codec->priv_data, Lossless ? "qp" : "crf", Lossless ? "0" : "20", 0);
    } else if (Kind == MovieKind::WebM) {
      codec->bit_rate = 0;
      av_opt_set(codec->priv_data, "crf", "32", 0);
      av_opt_set(codec->priv_data, "deadline", "good", 0);
      av_opt_set(codec->priv_data, "cpu-used", "5", 0);
      av_opt_set(codec->priv_data, "row-mt", "1", 0);
      av_opt_set(codec->priv_data, "tile-columns", "2", 0);
    }
    const int code = avcodec_open2(codec, Encoder, nullptr);
    if (code < 0) {
      avcodec_free_context(&codec);
      FailWith("the encoder refuses the settings", code);
    }
    return codec;
  }

  // The stream's header from an encoder with the film's settings (every
  // piece's encoder has the same).
  void WriteHeader(const AVCodecContext* codec) {
    Stream = avformat_new_stream(Format, nullptr);
    if (!Stream) FailWith("out of memory", 0);
    Stream->time_base = codec->time_base;
    avcodec_parameters_from_context(Stream->codecpar, codec);
    AVDictionary* muxing = nullptr;
    if (Kind == MovieKind::Mp4) av_dict_set(&muxing, "movflags", "+faststart", 0);
    const int code = avformat_write_header(Format, &muxing);
    av_dict_free(&muxing);
    if (code < 0) FailWith("the header cannot be written", code);
    HeaderWritten = true;
  }

  void WriteHeaderForPieces() {
    struct Template {
      AVCodecContext* Context;
      ~Template() { avcodec_free_context(&Context); }
    } made{OpenEncoder(1)};
    WriteHeader(made.Context);
  }

  void WritePacket(AVPacket* packet, const AVRational& codecTimeBase) {
    // Every frame lasts one tick; without it the MP4 muxer cuts the last
    // frame off the edit list.
    if (packet->duration == 0) packet->duration = 1;
    av_packet_rescale_ts(packet, codecTimeBase, Stream->time_base);
    packet->stream_index = Stream->index;
    const int written = av_interleaved_write_frame(Format, packet);
    if (written < 0) FailWith("writing failed", written);
  }

  void Drain() {
    while (true) {
      const int got = avcodec_receive_packet(Codec, Packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      if (got < 0) FailWith("encoding failed", got);
      WritePacket(Packet, Codec->time_base);
    }
  }

  // A null frame tells the encoder that no more will come, and Drain then collects what it still
  // held.
  void Send(AVFrame* frame) {
    const int sent = avcodec_send_frame(Codec, frame);
    if (sent < 0) FailWith("encoding failed", sent);
    Drain();
  }

  // A picture's colours (colour numbers or 0xRRGGBB words) into the frame,
  // each pixel a Scale x Scale block; with `before`, the colour numbers that
  // the frame shows, only the pixels that changed. 4:2:0 at the picture's
  // own size (pictures of any colours, larger than 1920x1080, one stream)
  // goes through swscale's filter.
  template <int Scale>
  void ConvertAt(AVFrame* frame, bool indexed, const uint8_t* bytes, const uint8_t* before) {
    if (indexed) {
      PutPixels<Scale>(
          frame, Width, Height, [&](size_t i) { return !before || before[i] != bytes[i]; },
          [&](size_t i) { return PaletteYuv[bytes[i] & 15]; });
    } else {
      const auto* pixels = reinterpret_cast<const uint32_t*>(bytes);
      PutPixels<Scale>(
          frame, Width, Height, [](size_t) { return true; }, [&](size_t i) { return Bt601(pixels[i]); });
    }
  }
  void Convert(AVFrame* frame, bool indexed, const uint8_t* bytes, const uint8_t* before) {
    if (Scale == 2) {
      ConvertAt<2>(frame, indexed, bytes, before);
    } else if (Scaler) {
      assert(!indexed);  // indexed frames are the 640x480 screen, doubled
      const uint8_t* planes[1] = {bytes};
      const int strides[1] = {Width * 4};
      sws_scale(Scaler, planes, strides, 0, Height, frame->data, frame->linesize);
    } else {
      ConvertAt<1>(frame, indexed, bytes, before);
    }
  }

  // The pieces' failures (thrown on their workers) as the film's.
  template <typename Work>
  void AsFilmsFailure(Work work) {
    try {
      work();
    } catch (const Failure&) {
      throw;
    } catch (const std::exception& e) {
      FailWith(e.what(), 0);
    }
  }

  // The MP4's encoding, chosen by its first picture: pieces on every core,
  // or one stream where two pieces of such pictures do not fit in memory
  // or where swscale (one context, not for several threads) converts them.
  void StartMp4(bool indexed) {
    Lossless = indexed;
    const int framesPerSegment = FramesPerSecond * SegmentSeconds;
    const size_t pictureBytes = static_cast<size_t>(Width) * Height * (indexed ? 1 : 4);
    if (Scaler || !FilmSegments::Fit(pictureBytes, framesPerSegment)) {
      Codec = OpenEncoder(0);
      WriteHeader(Codec);
      AllocateFrame();
      return;
    }
    Segments =
        std::make_unique<FilmSegments>([this](int threads) { return OpenEncoder(threads); },
                                       [this](AVFrame* frame, const FilmPicture& picture, const FilmPicture* previous) {
                                         Convert(frame, picture.Indexed, picture.Bytes.data(),
                                                 previous && previous->Indexed ? previous->Bytes.data() : nullptr);
                                       },
                                       [this](AVPacket* packet) {
                                         if (!HeaderWritten) WriteHeaderForPieces();
                                         WritePacket(packet, AVRational{1, FramesPerSecond});
                                       },
                                       framesPerSegment, pictureBytes);
  }

  void AddToMp4(bool indexed, const uint8_t* bytes, size_t count) {
    if (!Segments && !Codec) StartMp4(indexed);
    if (Segments) {
      AsFilmsFailure([&] { Segments->Add(indexed, bytes, count); });
      ++Count;
      return;
    }
    const int code = av_frame_make_writable(Frame);
    if (code < 0) FailWith("out of memory", code);
    Convert(Frame, indexed, bytes, nullptr);
    Frame->pts = Count++;
    Send(Frame);
  }

  void AllocateFrame() {
    Frame = av_frame_alloc();
    Packet = av_packet_alloc();
    if (!Frame || !Packet) FailWith("out of memory", 0);
    Frame->format = Codec->pix_fmt;
    Frame->width = Codec->width;
    Frame->height = Codec->height;
    const int code = av_frame_get_buffer(Frame, 0);
    if (code < 0) FailWith("out of memory", code);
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
    Segments.reset();  // its workers stop before the rest goes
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

FfmpegMovie::FfmpegMovie(const std::string& path, MovieKind kind, int width, int height, int framesPerSecond,
                         bool forAnyPlayer)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Path = path;
  s.Kind = kind;
  s.Width = width;
  s.Height = height;
  s.FramesPerSecond = framesPerSecond;
  s.Chroma420 = kind == MovieKind::WebM || (kind == MovieKind::Mp4 && forAnyPlayer);
  KeepFfmpegMessages();
  if (s.Chroma420 && int64_t{width} * height <= LargestDoubledPixels) s.Scale = 2;
  if (s.Chroma420 && s.Scale == 1 && (width % 2 || height % 2))
    UsageFail("--movie: " + path + " needs an even width and height, not " + std::to_string(width) + "x" +
              std::to_string(height));
  const char* muxer = s.Kind == MovieKind::Mp4 ? "mp4" : s.Kind == MovieKind::WebM ? "webm" : "gif";
  int code = avformat_alloc_output_context2(&s.Format, nullptr, muxer, nullptr);
  if (code < 0 || !s.Format) s.FailWith("no muxer", code);
  auto* buffer = static_cast<uint8_t*>(av_malloc(BufferBytes));
  s.Format->pb = avio_alloc_context(buffer, BufferBytes, 1, &s.Output, nullptr, WriteBytes, SeekBytes);
  if (!s.Format->pb) s.FailWith("out of memory", 0);
  s.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s.Format->opaque = &s.Output;
  s.Format->io_open = OpenForReadingBack;
  s.Format->io_close2 = CloseReadingBack;

  s.Encoder = s.Kind == MovieKind::Mp4    ? avcodec_find_encoder_by_name("libx264")
              : s.Kind == MovieKind::WebM ? avcodec_find_encoder_by_name("libvpx-vp9")
                                          : avcodec_find_encoder(AV_CODEC_ID_GIF);
  if (!s.Encoder) s.FailWith("this FFmpeg has no encoder for it", 0);
  for (int i = 0; i < 16; ++i) s.PaletteYuv[i] = Bt601(raster::VgaPaletteRgb[i]);
  if (s.Chroma420 && s.Scale == 1) {
    s.Scaler = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.Scaler) s.FailWith("no colour conversion", 0);
  }
  if (s.Kind == MovieKind::Mp4) {
    // Tried now, so that a refused setting fails before the run.
    AVCodecContext* tried = s.OpenEncoder(1);
    avcodec_free_context(&tried);
    return;
  }
  s.Codec = s.OpenEncoder(0);
  s.WriteHeader(s.Codec);
  s.AllocateFrame();
}

FfmpegMovie::~FfmpegMovie() = default;

int FfmpegMovie::Frames() const { return static_cast<int>(state_->Count); }

void FfmpegMovie::Add(const raster::IndexedFrame& frame) {
  State& s = *state_;
  if (frame.Width != s.Width || frame.Height != s.Height) s.FailWith("frames of different sizes", 0);
  if (s.Kind == MovieKind::Mp4) {
    s.AddToMp4(true, frame.Pixels, static_cast<size_t>(s.Width) * s.Height);
    return;
  }
  const int code = av_frame_make_writable(s.Frame);
  if (code < 0) s.FailWith("out of memory", code);
  if (s.Kind == MovieKind::Gif) {
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x)
        s.Frame->data[0][y * s.Frame->linesize[0] + x] = frame.Pixels[static_cast<size_t>(y) * s.Width + x] & 15;
    auto* palette = reinterpret_cast<uint32_t*>(s.Frame->data[1]);
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | raster::VgaPaletteRgb[i & 15];
  } else {
    const size_t pixels = static_cast<size_t>(s.Width) * s.Height;
    s.Convert(s.Frame, true, frame.Pixels, s.Shown.empty() ? nullptr : s.Shown.data());
    s.Shown.assign(frame.Pixels, frame.Pixels + pixels);
  }
  s.Frame->pts = s.Count++;
  s.Send(s.Frame);
}

void FfmpegMovie::Add(const RgbImage& picture) {
  State& s = *state_;
  if (picture.Width_px != s.Width || picture.Height_px != s.Height) s.FailWith("frames of different sizes", 0);
  if (s.Kind == MovieKind::Mp4) {
    s.AddToMp4(false, reinterpret_cast<const uint8_t*>(picture.Pixels.data()), picture.Pixels.size() * 4);
    return;
  }
  if (s.Kind == MovieKind::Gif) {
    std::vector<uint8_t> indexed(picture.Pixels.size());
    for (size_t i = 0; i < indexed.size(); ++i) indexed[i] = s.PaletteIndex(picture.Pixels[i]);
    Add(raster::IndexedFrame{indexed.data(), s.Width, s.Height});
    return;
  }
  const int code = av_frame_make_writable(s.Frame);
  if (code < 0) s.FailWith("out of memory", code);
  s.Shown.clear();  // the planes no longer show a screen
  s.Convert(s.Frame, false, reinterpret_cast<const uint8_t*>(picture.Pixels.data()), nullptr);
  s.Frame->pts = s.Count++;
  s.Send(s.Frame);
}

void FfmpegMovie::Finish() {
  State& s = *state_;
  if (s.Finished) return;
  s.Finished = true;
  if (s.Segments) {
    s.AsFilmsFailure([&] { s.Segments->Finish(); });
  } else if (s.Codec) {
    s.Send(nullptr);
  }
  if (!s.HeaderWritten) s.WriteHeaderForPieces();  // an MP4 of no frames
  const int code = av_write_trailer(s.Format);
  if (code < 0) s.FailWith("the end cannot be written", code);
  avio_flush(s.Format->pb);
  WriteOutputFile(s.Path, s.Output.Bytes);
}

}  // namespace kd::batch

// The module's entry (see movie.h).
extern "C" __attribute__((visibility("default"))) kd::batch::Movie* KosmodynOpenMovie(
    const std::string& path, kd::batch::MovieKind kind, int width, int height, int framesPerSecond, bool forAnyPlayer) {
  return new kd::batch::FfmpegMovie(path, kind, width, height, framesPerSecond, forAnyPlayer);
}
static_assert(std::is_same_v<decltype(&KosmodynOpenMovie), kd::batch::OpenMovieEntry>);
