#include "recording/TextSource.h"

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "recording/RecordingReader.h"

// Three stages, each pulling from the one before:
//  - the input: the stored bytes, from a file with read() in blocks (or
//    straight into the caller's buffer when nothing needs decoding), or from
//    memory;
//  - the decoder: the stored bytes as they are, or decompressed by zlib,
//    libzstd, liblzma or libbz2 (chosen by measurement, see
//    bench/decompress_bench.cpp: straight into the caller's buffer, about
//    twice as fast as zcat or zstdcat piped into wc -l and at least as fast as
//    libarchive's raw format over the same libraries), each call
//    writing at most the room it is given, so that a decompression bomb costs
//    time, never memory, and a call ends after a bounded amount of output;
//  - the text: the first piece (kHeadBytes of decoded bytes) decides the
//    byte-order mark and the CR-only line ends; UTF-16 is transcoded to UTF-8
//    through a small buffer of pending bytes, UTF-8 goes straight through.
//
// Choices beyond the header:
//  - The first piece is read when the source is made, so that Compression(),
//    Encoding() and TextBytes() hold from the start; corrupt data found there
//    is thrown by OpenFile/FromBytes already.
//  - "The first piece" is the first 64 KiB of decoded bytes (the whole text
//    when shorter), whatever capacity the reader asks for.
//  - In UTF-16 an unpaired surrogate, and an odd byte at the end, read as
//    U+FFFD; transcoding never refuses.
//  - Bytes after the end of compressed data that do not start another member
//    or frame (trailing garbage, zero padding) are refused as corrupt data;
//    concatenated gzip members, zstd frames (skippable ones too), xz streams
//    and bzip2 streams read through.
//  - zstd frames are decoded with a window of at most 128 MiB (libzstd's
//    default limit), xz with at most 256 MiB of decoder memory.

namespace plotix {
namespace {

// Bytes read from a file at a time for a decoder.
constexpr std::size_t kInputBlock = std::size_t{256} << 10;
// The first piece of decoded bytes, which decides the byte-order mark and the
// CR-only line ends.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
// Decoded UTF-16 bytes transcoded at a time.
constexpr std::size_t kUtf16Chunk = std::size_t{64} << 10;
// The most memory the xz decoder may take (xz -9 needs 65 MiB).
constexpr std::uint64_t kXzMemoryLimit = std::uint64_t{256} << 20;

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw ERecordingError(name + ": " + reason);
}

std::string ErrnoText(int error) {
  char buffer[256] = "";
  auto result = strerror_r(error, buffer, sizeof buffer);
  if constexpr (std::is_same_v<decltype(result), char*>) {
    return result;  // GNU
  } else {
    return result == 0 ? std::string(buffer) : "error " + std::to_string(error);
  }
}

unsigned int ClampUInt(std::size_t n) { return unsigned(std::min<std::size_t>(n, UINT_MAX)); }

// The stored bytes.
class TInput {
 public:
  TInput(std::string name, std::uint64_t total) : FName(std::move(name)), FTotal(total) {}
  virtual ~TInput() = default;
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  // The bytes read and not yet consumed.
  const char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  void Consume(std::size_t n) {
    FData += n;
    FSize -= n;
    FConsumed += n;
  }
  // Reads more bytes behind those not yet consumed; false at the end of the
  // input, when nothing was added.
  virtual bool More() = 0;
  // Moves up to `capacity` bytes to `out`, those read already first; fewer
  // only at the end of the input.
  virtual std::size_t ReadDirect(char* out, std::size_t capacity) = 0;
  // Up to `capacity` bytes from `offset` of the input on, leaving the bytes
  // read in order as they are; fewer only at its end. Thread-safe.
  virtual std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t capacity) const = 0;
  // Drops the bytes read and goes on from `offset`.
  virtual void Seek(std::uint64_t offset) = 0;

  std::uint64_t Consumed() const { return FConsumed; }
  std::uint64_t Total() const { return FTotal; }
  const std::string& Name() const { return FName; }
  void SetTotal(std::uint64_t total) { FTotal = total; }

 protected:
  std::string FName;
  const char* FData = nullptr;
  std::size_t FSize = 0;
  std::uint64_t FConsumed = 0;
  std::uint64_t FTotal;
};

class TMemoryInput final : public TInput {
 public:
  TMemoryInput(std::string name, std::string_view bytes) : TInput(std::move(name), bytes.size()), FBytes(bytes) {
    FData = bytes.data();
    FSize = bytes.size();
  }
  bool More() override { return false; }
  std::size_t ReadDirect(char* out, std::size_t capacity) override {
    const std::size_t n = std::min(capacity, FSize);
    if (n > 0) std::memcpy(out, FData, n);
    Consume(n);
    return n;
  }
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t capacity) const override {
    if (offset >= FBytes.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(capacity, FBytes.size() - offset);
    std::memcpy(out, FBytes.data() + offset, n);
    return n;
  }
  void Seek(std::uint64_t offset) override {
    offset = std::min<std::uint64_t>(offset, FBytes.size());
    FData = FBytes.data() + offset;
    FSize = FBytes.size() - offset;
    FConsumed = offset;
  }

 private:
  std::string_view FBytes;
};

// A regular file read from its start with read(): one that another program
// shortens meanwhile ends where it then ends.
class TFileInput final : public TInput {
 public:
  TFileInput(std::string name, int fd) : TInput(std::move(name), 0), FFd(fd) {}
  ~TFileInput() override { ::close(FFd); }

  bool More() override {
    if (FEnd) return false;
    if (!FBuffer) FBuffer = std::make_unique<char[]>(kInputBlock);
    if (FSize > 0 && FData != FBuffer.get()) std::memmove(FBuffer.get(), FData, FSize);
    FData = FBuffer.get();
    if (FSize == kInputBlock) return true;
    const std::size_t n = ReadSome(FBuffer.get() + FSize, kInputBlock - FSize);
    if (n == 0) {
      FEnd = true;
      return false;
    }
    FSize += n;
    return true;
  }

  std::size_t ReadDirect(char* out, std::size_t capacity) override {
    std::size_t n = std::min(capacity, FSize);
    if (n > 0) std::memcpy(out, FData, n);
    Consume(n);
    while (n < capacity && !FEnd) {
      const std::size_t got = ReadSome(out + n, capacity - n);
      if (got == 0) FEnd = true;
      n += got;
      FConsumed += got;
    }
    return n;
  }

  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t capacity) const override {
    std::size_t n = 0;
    while (n < capacity) {
      const ssize_t got = ::pread(FFd, out + n, std::min<std::size_t>(capacity - n, std::size_t{1} << 30),
                                  static_cast<off_t>(offset + n));
      if (got == 0) break;
      if (got > 0) n += std::size_t(got);
      else if (errno != EINTR) Fail(FName, "cannot read: " + ErrnoText(errno));
    }
    return n;
  }

  void Seek(std::uint64_t offset) override {
    if (::lseek(FFd, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(FName, "cannot read: " + ErrnoText(errno));
    FData = FBuffer.get();
    FSize = 0;
    FEnd = false;
    FConsumed = offset;
  }

 private:
  std::size_t ReadSome(char* out, std::size_t capacity) {
    for (;;) {
      const ssize_t n = ::read(FFd, out, std::min<std::size_t>(capacity, std::size_t{1} << 30));
      if (n >= 0) return std::size_t(n);
      if (errno != EINTR) Fail(FName, "cannot read: " + ErrnoText(errno));
    }
  }

  int FFd;
  std::unique_ptr<char[]> FBuffer;
  bool FEnd = false;
};

// The bytes inside the stored ones.
class TDecoder {
 public:
  explicit TDecoder(TInput& input) : FIn(input) {}
  virtual ~TDecoder() = default;
  TDecoder(const TDecoder&) = delete;
  TDecoder& operator=(const TDecoder&) = delete;
  // Writes up to `capacity` (> 0) bytes to `out`; fewer only at the end, and
  // 0 from then on.
  virtual std::size_t Produce(char* out, std::size_t capacity) = 0;

 protected:
  // Makes input available; false at its end.
  bool Available() { return FIn.Size() > 0 || FIn.More(); }
  const std::string& Name() const { return FIn.Name(); }

  TInput& FIn;
};

class TPlainDecoder final : public TDecoder {
 public:
  using TDecoder::TDecoder;
  std::size_t Produce(char* out, std::size_t capacity) override { return FIn.ReadDirect(out, capacity); }
};

class TGzipDecoder final : public TDecoder {
 public:
  explicit TGzipDecoder(TInput& input) : TDecoder(input) {
    if (inflateInit2(&FZ, 15 + 16) != Z_OK) Fail(Name(), "cannot decompress gzip data: out of memory");
  }
  ~TGzipDecoder() override { inflateEnd(&FZ); }

  std::size_t Produce(char* out, std::size_t capacity) override {
    std::size_t n = 0;
    while (n < capacity && !FEnded) {
      if (!Available()) {
        if (FInMember) Fail(Name(), "truncated gzip data");
        FEnded = true;
        break;
      }
      FInMember = true;
      FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FIn.Data()));
      FZ.avail_in = ClampUInt(FIn.Size());
      FZ.next_out = reinterpret_cast<Bytef*>(out + n);
      FZ.avail_out = ClampUInt(capacity - n);
      const unsigned int inBefore = FZ.avail_in, outBefore = FZ.avail_out;
      const int result = inflate(&FZ, Z_NO_FLUSH);
      FIn.Consume(inBefore - FZ.avail_in);
      n += outBefore - FZ.avail_out;
      if (result == Z_STREAM_END) {
        inflateReset(&FZ);  // another member may follow
        FInMember = false;
      } else if (result == Z_MEM_ERROR) {
        Fail(Name(), "cannot decompress gzip data: out of memory");
      } else if ((result != Z_OK && result != Z_BUF_ERROR) ||
                 (inBefore == FZ.avail_in && outBefore == FZ.avail_out)) {
        Fail(Name(), std::string("corrupt gzip data") + (FZ.msg ? std::string(" (") + FZ.msg + ")" : ""));
      }
    }
    return n;
  }

 private:
  z_stream FZ{};
  bool FInMember = false;
  bool FEnded = false;
};

class TZstdDecoder final : public TDecoder {
 public:
  explicit TZstdDecoder(TInput& input) : TDecoder(input), FContext(ZSTD_createDCtx()) {
    if (!FContext) Fail(Name(), "cannot decompress zstd data: out of memory");
  }
  ~TZstdDecoder() override { ZSTD_freeDCtx(FContext); }

  std::size_t Produce(char* out, std::size_t capacity) override {
    std::size_t n = 0;
    while (n < capacity && !FEnded) {
      if (!Available()) {
        if (FInFrame) Fail(Name(), "truncated zstd data");
        FEnded = true;
        break;
      }
      ZSTD_inBuffer in{FIn.Data(), FIn.Size(), 0};
      ZSTD_outBuffer output{out + n, capacity - n, 0};
      // 0 once a frame is decoded and flushed; the next call starts the next.
      const std::size_t result = ZSTD_decompressStream(FContext, &output, &in);
      if (ZSTD_isError(result)) {
        if (ZSTD_getErrorCode(result) == ZSTD_error_frameParameter_windowTooLarge)
          Fail(Name(), "zstd data written with a window above 128 MiB (--long=28 or more)");
        if (ZSTD_getErrorCode(result) == ZSTD_error_memory_allocation)
          Fail(Name(), "cannot decompress zstd data: out of memory");
        Fail(Name(), std::string("corrupt zstd data (") + ZSTD_getErrorName(result) + ")");
      }
      FIn.Consume(in.pos);
      n += output.pos;
      FInFrame = result != 0;
      if (in.pos == 0 && output.pos == 0) Fail(Name(), "corrupt zstd data");
    }
    return n;
  }

 private:
  ZSTD_DCtx* FContext;
  bool FInFrame = false;
  bool FEnded = false;
};

class TXzDecoder final : public TDecoder {
 public:
  explicit TXzDecoder(TInput& input) : TDecoder(input) {
    if (lzma_stream_decoder(&FS, kXzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
      Fail(Name(), "cannot decompress xz data: out of memory");
  }
  ~TXzDecoder() override { lzma_end(&FS); }

  std::size_t Produce(char* out, std::size_t capacity) override {
    std::size_t n = 0;
    while (n < capacity && !FEnded) {
      const lzma_action action = Available() ? LZMA_RUN : LZMA_FINISH;
      FS.next_in = reinterpret_cast<const std::uint8_t*>(FIn.Data());
      FS.avail_in = FIn.Size();
      FS.next_out = reinterpret_cast<std::uint8_t*>(out + n);
      FS.avail_out = capacity - n;
      const std::size_t inBefore = FS.avail_in, outBefore = FS.avail_out;
      const lzma_ret result = lzma_code(&FS, action);
      FIn.Consume(inBefore - FS.avail_in);
      n += outBefore - FS.avail_out;
      switch (result) {
        case LZMA_OK:
          break;
        case LZMA_STREAM_END:
          FEnded = true;
          break;
        case LZMA_BUF_ERROR:  // no progress with all the input given
          Fail(Name(), action == LZMA_FINISH ? "truncated xz data" : "corrupt xz data");
        case LZMA_MEM_ERROR:
          Fail(Name(), "cannot decompress xz data: out of memory");
        case LZMA_MEMLIMIT_ERROR:
          Fail(Name(), "xz data that needs more than 256 MiB of memory to decompress");
        default:
          Fail(Name(), "corrupt xz data");
      }
    }
    return n;
  }

 private:
  lzma_stream FS = LZMA_STREAM_INIT;
  bool FEnded = false;
};

class TBzip2Decoder final : public TDecoder {
 public:
  explicit TBzip2Decoder(TInput& input) : TDecoder(input) { Init(); }
  ~TBzip2Decoder() override { BZ2_bzDecompressEnd(&FS); }

  std::size_t Produce(char* out, std::size_t capacity) override {
    std::size_t n = 0;
    while (n < capacity && !FEnded) {
      if (!Available()) {
        if (FInStream) Fail(Name(), "truncated bzip2 data");
        FEnded = true;
        break;
      }
      FInStream = true;
      FS.next_in = const_cast<char*>(FIn.Data());
      FS.avail_in = ClampUInt(FIn.Size());
      FS.next_out = out + n;
      FS.avail_out = ClampUInt(capacity - n);
      const unsigned int inBefore = FS.avail_in, outBefore = FS.avail_out;
      const int result = BZ2_bzDecompress(&FS);
      FIn.Consume(inBefore - FS.avail_in);
      n += outBefore - FS.avail_out;
      if (result == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&FS);  // another stream may follow
        Init();
        FInStream = false;
      } else if (result == BZ_MEM_ERROR) {
        Fail(Name(), "cannot decompress bzip2 data: out of memory");
      } else if (result != BZ_OK || (inBefore == FS.avail_in && outBefore == FS.avail_out)) {
        Fail(Name(), "corrupt bzip2 data");
      }
    }
    return n;
  }

 private:
  void Init() {
    FS = bz_stream{};
    if (BZ2_bzDecompressInit(&FS, 0, 0) != BZ_OK) Fail(Name(), "cannot decompress bzip2 data: out of memory");
  }

  bz_stream FS{};
  bool FInStream = false;
  bool FEnded = false;
};

enum class TEncoding { Utf8, Utf16LE, Utf16BE };

// UTF-16 to UTF-8 across pieces: an odd byte and a high surrogate wait for
// the next piece; unpaired surrogates read as U+FFFD.
class TUtf16Transcoder {
 public:
  explicit TUtf16Transcoder(bool bigEndian) : FBigEndian(bigEndian) {}

  void Transcode(const char* bytes, std::size_t n, std::string& dst) {
    const std::size_t start = dst.size();
    dst.resize(start + (n / 2 + 2) * 3);
    char* p = dst.data() + start;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    if (FOddByte >= 0 && n > 0) {
      const unsigned char pair[2] = {static_cast<unsigned char>(FOddByte), b[0]};
      p = Unit(Combine(pair), p);
      FOddByte = -1;
      i = 1;
    }
    for (; i + 1 < n; i += 2) {
      const unsigned unit = Combine(b + i);
      if (unit < 0x80 && FHigh == 0) {
        *p++ = char(unit);
      } else {
        p = Unit(unit, p);
      }
    }
    if (i < n) FOddByte = b[i];
    dst.resize(std::size_t(p - dst.data()));
  }

  // At the end of the text.
  void Finish(std::string& dst) {
    if (FHigh != 0) dst += "\xEF\xBF\xBD";
    if (FOddByte >= 0) dst += "\xEF\xBF\xBD";
    FHigh = 0;
    FOddByte = -1;
  }

 private:
  unsigned Combine(const unsigned char* b) const { return FBigEndian ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]); }

  char* Unit(unsigned unit, char* p) {
    if (FHigh != 0) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const unsigned code = 0x10000 + ((FHigh - 0xD800) << 10) + (unit - 0xDC00);
        FHigh = 0;
        return Put(code, p);
      }
      FHigh = 0;
      p = Put(0xFFFD, p);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FHigh = unit;
      return p;
    }
    return Put(unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit, p);
  }

  static char* Put(unsigned code, char* p) {
    if (code < 0x80) {
      *p++ = char(code);
    } else if (code < 0x800) {
      *p++ = char(0xC0 | code >> 6);
      *p++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *p++ = char(0xE0 | code >> 12);
      *p++ = char(0x80 | (code >> 6 & 0x3F));
      *p++ = char(0x80 | (code & 0x3F));
    } else {
      *p++ = char(0xF0 | code >> 18);
      *p++ = char(0x80 | (code >> 12 & 0x3F));
      *p++ = char(0x80 | (code >> 6 & 0x3F));
      *p++ = char(0x80 | (code & 0x3F));
    }
    return p;
  }

  bool FBigEndian;
  unsigned FHigh = 0;  // a high surrogate waiting for its low one
  int FOddByte = -1;   // the first byte of a unit split across pieces
};

bool StartsWith(const char* data, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

class TSource final : public TTextSource {
 public:
  TSource(std::string name, std::unique_ptr<TInput> input)
      : TTextSource(std::move(name)), FInput(std::move(input)) {
    Start();
  }

  std::size_t Read(char* out, std::size_t capacity) override {
    std::size_t n = 0;
    while (n < capacity) {
      if (FPendingAt < FPending.size()) {
        const std::size_t k = std::min(capacity - n, FPending.size() - FPendingAt);
        std::memcpy(out + n, FPending.data() + FPendingAt, k);
        FPendingAt += k;
        n += k;
        continue;
      }
      if (FDecoded) break;
      if (!FUtf16) {
        if (!FPending.empty()) std::string().swap(FPending), FPendingAt = 0;  // the first piece, done with
        const std::size_t m = FDecoder->Produce(out + n, capacity - n);
        if (m == 0) {
          FDecoded = true;
          break;
        }
        if (FCrOnly) std::replace(out + n, out + n + m, '\r', '\n');
        n += m;
      } else {
        if (!FRaw) FRaw = std::make_unique<char[]>(kUtf16Chunk);
        FPending.clear();
        FPendingAt = 0;
        const std::size_t m = FDecoder->Produce(FRaw.get(), kUtf16Chunk);
        if (m == 0) {
          FDecoded = true;
          FUtf16->Finish(FPending);
        } else {
          FUtf16->Transcode(FRaw.get(), m, FPending);
        }
        if (FCrOnly) std::replace(FPending.begin(), FPending.end(), '\r', '\n');
      }
    }
    return n;
  }

  double Fraction() const override {
    if (FDecoded && FPendingAt == FPending.size()) return 1.0;  // also for a file shortened meanwhile
    if (FInput->Total() == 0) return 0.0;
    return std::min(1.0, double(FInput->Consumed()) / double(FInput->Total()));
  }

  std::optional<std::uint64_t> TextBytes() const override {
    if (!FCompression.empty() || FEncoding != TEncoding::Utf8) return std::nullopt;
    return FInput->Total() - std::min<std::uint64_t>(FInput->Total(), FBomBytes);
  }

  bool ReadsAnywhere() const override { return FCompression.empty() && FEncoding == TEncoding::Utf8 && !FCrOnly; }
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t capacity) const override {
    return FInput->ReadAt(FBomBytes + offset, out, capacity);
  }
  void SkipTo(std::uint64_t offset) override {
    FInput->Seek(FBomBytes + offset);
    FPending.clear();
    FPendingAt = 0;
    FDecoded = false;
  }

  std::string Compression() const override { return FCompression; }

  std::optional<TFilePlace> FilePlace() const override {
    if (!FFile) return std::nullopt;
    TFilePlace place = *FFile;
    place.TextStart = FBomBytes;
    place.CrOnly = FCrOnly;
    return place;
  }
  void SetFile(const struct stat& st) {
    FFile = TFilePlace{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size), 0, false};
  }

  std::string Encoding() const override {
    switch (FEncoding) {
      case TEncoding::Utf16LE:
        return "UTF-16LE";
      case TEncoding::Utf16BE:
        return "UTF-16BE";
      default:
        return "UTF-8";
    }
  }

 private:
  // Tells the compression by the first bytes, then decodes the first piece:
  // its byte-order mark and its line ends decide for the whole text.
  void Start() {
    TInput& in = *FInput;
    while (in.Size() < 10 && in.More()) {
    }
    const char* d = in.Data();
    const std::size_t s = in.Size();
    if (StartsWith(d, s, "\x1F\x8B")) {
      FCompression = "gzip";
      FDecoder = std::make_unique<TGzipDecoder>(in);
    } else if (StartsWith(d, s, "\x28\xB5\x2F\xFD") ||
               (s >= 4 && (static_cast<unsigned char>(d[0]) & 0xF0) == 0x50 && StartsWith(d + 1, s - 1, "\x2A\x4D\x18"))) {
      FCompression = "zstd";  // a frame, or a skippable frame
      FDecoder = std::make_unique<TZstdDecoder>(in);
    } else if (StartsWith(d, s, std::string_view("\xFD" "7zXZ\0", 6))) {
      FCompression = "xz";
      FDecoder = std::make_unique<TXzDecoder>(in);
    } else if (s >= 10 && StartsWith(d, s, "BZh") && d[3] >= '1' && d[3] <= '9' &&
               (StartsWith(d + 4, s - 4, "\x31\x41\x59\x26\x53\x59") ||    // a block
                StartsWith(d + 4, s - 4, "\x17\x72\x45\x38\x50\x90"))) {  // the end of an empty stream
      FCompression = "bzip2";
      FDecoder = std::make_unique<TBzip2Decoder>(in);
    } else {
      FDecoder = std::make_unique<TPlainDecoder>(in);
    }

    std::string head(kHeadBytes, '\0');
    std::size_t size = 0;
    while (size < kHeadBytes) {
      const std::size_t m = FDecoder->Produce(head.data() + size, kHeadBytes - size);
      if (m == 0) {
        FDecoded = true;
        break;
      }
      size += m;
    }
    head.resize(size);

    if (head.starts_with("\xEF\xBB\xBF")) {
      FBomBytes = 3;
    } else if (head.starts_with("\xFF\xFE")) {
      FEncoding = TEncoding::Utf16LE;
    } else if (head.starts_with("\xFE\xFF")) {
      FEncoding = TEncoding::Utf16BE;
    }
    if (FEncoding == TEncoding::Utf8) {
      FPending = std::move(head);
      FPendingAt = FBomBytes;
    } else {
      FUtf16.emplace(FEncoding == TEncoding::Utf16BE);
      FUtf16->Transcode(head.data() + 2, head.size() - 2, FPending);
      if (FDecoded) FUtf16->Finish(FPending);
    }
    const std::string_view first = std::string_view(FPending).substr(FPendingAt);
    FCrOnly = first.find('\r') != first.npos && first.find('\n') == first.npos;
    if (FCrOnly) std::replace(FPending.begin(), FPending.end(), '\r', '\n');
  }

  std::unique_ptr<TInput> FInput;
  std::optional<TFilePlace> FFile;
  std::unique_ptr<TDecoder> FDecoder;
  std::string FCompression;
  TEncoding FEncoding = TEncoding::Utf8;
  std::size_t FBomBytes = 0;
  bool FCrOnly = false;
  // Whether the decoder has ended.
  bool FDecoded = false;
  // Text decoded and not yet handed out: the first piece, then transcoded
  // UTF-16.
  std::string FPending;
  std::size_t FPendingAt = 0;
  std::optional<TUtf16Transcoder> FUtf16;
  std::unique_ptr<char[]> FRaw;
};

}  // namespace

std::unique_ptr<TTextSource> TTextSource::OpenFile(const std::string& path) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail(path, "cannot open: " + ErrnoText(errno));
  auto input = std::make_unique<TFileInput>(path, fd);  // closes fd from here on
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(path, "cannot open: " + ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) Fail(path, "cannot open: " + ErrnoText(errno));
  input->SetTotal(std::uint64_t(st.st_size));
  auto source = std::make_unique<TSource>(path, std::move(input));
  source->SetFile(st);
  return source;
}

std::unique_ptr<TTextSource> TTextSource::FromBytes(std::string_view bytes, std::string name) {
  auto input = std::make_unique<TMemoryInput>(name, bytes);
  return std::make_unique<TSource>(std::move(name), std::move(input));
}

TFileChange FollowFile(const std::string& path, const TTextSource::TFilePlace& place, std::uint64_t offset,
                       std::size_t most, std::string& bytes, std::uint64_t& size) {
  bytes.clear();
  // A look that finds nothing new costs one stat call, without opening the file.
  struct stat st;
  const auto same = [&] {
    return std::uint64_t(st.st_dev) == place.Device && std::uint64_t(st.st_ino) == place.Inode &&
           std::uint64_t(st.st_size) >= offset;
  };
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TFileChange::Vanished;
    Fail(path, "cannot read: " + ErrnoText(errno));
  }
  if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
  if (!same()) return TFileChange::Replaced;
  size = std::uint64_t(st.st_size);
  if (size == offset) return TFileChange::Same;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return TFileChange::Vanished;
    Fail(path, "cannot open: " + ErrnoText(errno));
  }
  TFileInput input(path, fd);  // closes fd
  // Replaced between the two looks: the open file is the one that counts.
  if (::fstat(fd, &st) != 0) Fail(path, "cannot read: " + ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
  if (!same()) return TFileChange::Replaced;
  size = std::uint64_t(st.st_size);
  bytes.resize(std::size_t(std::min<std::uint64_t>(size - offset, most)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, "cannot read: " + ErrnoText(errno));
    if (n == 0) break;  // shortened meanwhile
    got += std::size_t(n);
  }
  bytes.resize(got);
  return got ? TFileChange::Grown : TFileChange::Same;
}

}  // namespace plotix
