// A film encoded in pieces, one on each core: every piece of
// FramesPerSegment frames goes to a fresh single-threaded encoder, begins
// with a key frame and owes nothing to the pieces before it, so the pieces
// run side by side and their packets, written in order, make one stream
// (the same bytes on any number of cores, as long as a piece for every core
// fits the memory kept for pictures; else each encoder takes several
// threads). One encoder's own threads scale badly on sparse pictures;
// separate pieces do not.
// Part of the film module (FFmpeg's types).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kd::batch {

// One picture as the film was given it: colour numbers (one byte a pixel)
// or 0xRRGGBB words.
struct FilmPicture {
  bool Indexed = true;
  std::vector<uint8_t> Bytes;
};

class FilmSegments {
 public:
  // Opens an encoder with the film's settings on `threads` threads; throws a
  // Failure when it cannot.
  using OpenEncoder = std::function<AVCodecContext*(int threads)>;
  // Puts a picture into the encoder's frame; `previous` is the picture
  // before it in the same piece (the frame still shows it), or null.
  using Convert = std::function<void(AVFrame* frame, const FilmPicture& picture, const FilmPicture* previous)>;
  // Takes the packets in the film's order, on the thread that adds the pictures.
  using Write = std::function<void(AVPacket* packet)>;

  // The pictures kept at once for pieces being filled or encoded.
  static constexpr size_t PictureBudgetBytes = size_t{512} << 20;
  // Whether two pieces of such pictures (one filling, one encoding) fit it.
  static bool Fit(size_t pictureBytes, int framesPerSegment);

  FilmSegments(OpenEncoder open, Convert convert, Write write, int framesPerSegment, size_t pictureBytes);
  ~FilmSegments();  // stops the workers; pieces not written are dropped
  FilmSegments(const FilmSegments&) = delete;
  FilmSegments& operator=(const FilmSegments&) = delete;

  // Copies the picture; may wait for (and write) the oldest piece.
  void Add(bool indexed, const uint8_t* bytes, size_t count);
  // Encodes and writes everything added.
  void Finish();

 private:
  struct Segment {
    int64_t FirstFrame = 0;
    int Count = 0;
    std::vector<FilmPicture> Pictures;
    std::vector<AVPacket*> Packets;
    std::exception_ptr Error;
    bool Done = false;
  };

  void Work();
  void Stop();
  void Encode(Segment& segment, AVFrame*& frame);
  void WriteOldest();
  void Submit();

  OpenEncoder open_;
  Convert convert_;
  Write write_;
  int framesPerSegment_;
  int encoderThreads_ = 1;
  size_t segmentsAlive_ = 2;  // at most this many pieces at once: filling, queued, encoding or not yet written
  int64_t frames_ = 0;

  std::mutex lock_;
  std::condition_variable wake_;  // workers: a piece queued, or stop
  std::condition_variable done_;  // the adding thread: a piece encoded
  std::deque<Segment*> queued_;
  bool stopping_ = false;

  std::deque<std::unique_ptr<Segment>> inOrder_;  // every live piece, oldest first
  std::vector<std::unique_ptr<Segment>> spare_;   // written pieces, their buffers kept
  Segment* filling_ = nullptr;
  std::vector<std::thread> workers_;
};

}  // namespace kd::batch
