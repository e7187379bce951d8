/*
 * Tests that a text source delivers the same UTF-8 text whatever form the input takes, and that it
 * refuses input it cannot read whole. Helpers build compressed, UTF-16 and damaged inputs in
 * memory, and a source is opened either on those bytes or on a file in a temporary directory.
 * ReadAll drains the source in pieces of a given capacity and checks each call as it goes, so most
 * tests only compare the returned text. Refusal wraps opening and draining together and turns a
 * recording error into its message. The tests share no state; each makes its own inputs and
 * directory.
 */
#include "recording/TextSource.h"

#include <bzlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

// Compressed fixtures, made with the libraries themselves.
std::string Gzip(std::string_view text, int level = 6) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound is asked for after the init, so it covers the gzip wrapper and the chosen level.
  // That is why one deflate call with Z_FINISH can be expected to reach the end of the stream.
  std::string out(deflateBound(&z, uLong(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Zstd(std::string_view text) {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  // The checksum at the end of the frame lets a decoder notice changed content that still decodes.
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t n = ZSTD_compress2(c, out.data(), out.size(), text.data(), text.size());
  EXPECT_FALSE(ZSTD_isError(n));
  ZSTD_freeCCtx(c);
  out.resize(n);
  return out;
}

std::string Xz(std::string_view text) {
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  // Both the write position on entry and the encoded length on return, so it has to start at 0.
  std::size_t n = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                    text.size(), reinterpret_cast<uint8_t*>(out.data()), &n, out.size()),
            LZMA_OK);
  out.resize(n);
  return out;
}

std::string Bzip2(std::string_view text) {
  // One percent plus 600 bytes is the room the bzip2 library asks for so that compression in one
  // call cannot run out of output.
  std::string out(text.size() + text.size() / 100 + 600, '\0');
  // Carries the capacity in and the compressed length out.
  unsigned n = unsigned(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(text.data()), unsigned(text.size()), 9, 0, 0),
            BZ_OK);
  out.resize(n);
  return out;
}

// Converts valid UTF-8 to UTF-16 with a byte order mark in front. Malformed input is not checked
// for: the lead byte alone decides how many bytes are consumed.
std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  auto unit = [&](unsigned u) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unsigned code = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < len; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    // Code points past the 16-bit range become a surrogate pair. For U+1F600 the remainder is
    // 0xF600, whose upper ten bits give 0xD83D and whose lower ten bits give 0xDE00.
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

// About 200 KB of CSV with two- to four-byte characters, past the first piece
// of 64 KiB that decides the line ends.
std::string SampleText(std::string_view lineEnd = "\n") {
  std::string text = "time,temperature °C,price €,mood 😀";
  text += lineEnd;
  for (int i = 0; i < 4000; ++i) {
    // The seconds run from 10 to 59, always two digits, so every row has the same length: 39 bytes
    // plus the line end.
    text += "2024-03-15T13:45:" + std::to_string(10 + i % 50) + ",21." + std::to_string(i % 10) + ",3.5,ä 😀 ß";
    text += lineEnd;
  }
  return text;
}

// Reads to the end with calls of at most capacity bytes and returns the joined text. Along the way
// it checks that no call exceeds the capacity, that the fraction never falls, that it ends at 1,
// and that a read after the end returns 0 again.
std::string ReadAll(TTextSource& source, std::size_t capacity) {
  std::string text;
  // The bytes past the capacity hold a known pattern; the first of them is checked after each read
  // to catch an overrun.
  std::vector<char> buffer(capacity + 16, '\x55');
  double fraction = source.Fraction();
  EXPECT_GE(fraction, 0.0);
  for (;;) {
    const std::size_t n = source.Read(buffer.data(), capacity);
    EXPECT_LE(n, capacity);
    EXPECT_EQ(buffer[capacity], '\x55') << "wrote past the capacity";
    if (n == 0) break;
    text.append(buffer.data(), n);
    EXPECT_GE(source.Fraction(), fraction);
    fraction = source.Fraction();
  }
  EXPECT_EQ(source.Read(buffer.data(), capacity), 0u) << "the end stays the end";
  EXPECT_DOUBLE_EQ(source.Fraction(), 1.0);
  return text;
}

class TTempDir {
 public:
  TTempDir() {
    // A writable array rather than a pointer to a literal, because mkdtemp replaces the X
    // characters in place.
    char pattern[] = "/tmp/text_source_test_XXXXXX";
    FPath = mkdtemp(pattern);
  }
  ~TTempDir() { std::filesystem::remove_all(FPath); }
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string path = FPath + "/" + name;
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// The message of the ERecordingError that making the source or reading it to
// the end throws, or "" when nothing is thrown.
std::string Refusal(const std::function<std::unique_ptr<TTextSource>()>& open) {
  try {
    // Opening happens inside the try block, which is why callers pass a function and not a
    // finished source. Draining follows because damage deep in the data may only show while
    // reading.
    auto source = open();
    ReadAll(*source, 1 << 16);
  } catch (const ERecordingError& e) {
    return e.what();
  }
  return "";
}

// One input form and what the source must report for it. KnownSize tells whether the text length
// is available up front; where it is false, TextBytes must be empty.
struct TCase {
  const char* Label;
  std::string Bytes;
  std::string Text;
  const char* Compression;
  const char* Encoding;
  bool KnownSize;
};

std::vector<TCase> Cases() {
  const std::string text = SampleText();
  const std::string crlf = SampleText("\r\n");
  // The parts are compressed separately and joined, so the decoder must go on after the first
  // member ends. The cut at 70000 lies past the first 64 KiB of text.
  const std::string twoMembers = Gzip(text.substr(0, 70000)) + Gzip(text.substr(70000));
  const std::string twoFrames = Zstd(text.substr(0, 100)) + Zstd(text.substr(100));
  return {
      {"plain", text, text, "", "UTF-8", true},
      {"UTF-8 BOM", "\xEF\xBB\xBF" + text, text, "", "UTF-8", true},
      {"UTF-16LE", Utf16(text, false), text, "", "UTF-16LE", false},
      {"UTF-16BE", Utf16(text, true), text, "", "UTF-16BE", false},
      {"CR only", SampleText("\r"), text, "", "UTF-8", true},
      {"CRLF", crlf, crlf, "", "UTF-8", true},
      {"gzip, two members", twoMembers, text, "gzip", "UTF-8", false},
      {"zstd, two frames", twoFrames, text, "zstd", "UTF-8", false},
      {"xz", Xz(text), text, "xz", "UTF-8", false},
      {"bzip2", Bzip2(text), text, "bzip2", "UTF-8", false},
      {"gzip of UTF-16LE with CR only", Gzip(Utf16(SampleText("\r"), false)), text, "gzip", "UTF-16LE", false},
      {"zstd of UTF-8 BOM", Zstd("\xEF\xBB\xBF" + text), text, "zstd", "UTF-8", false},
      {"empty", "", "", "", "UTF-8", true},
      {"empty gzip", Gzip(""), "", "gzip", "UTF-8", false},
  };
}

TEST(TextSource, ReadsTheSameTextFromEveryFormInAnyPieces) {
  TTempDir dir;
  for (const TCase& c : Cases()) {
    const std::string path = dir.Write("recording.csv", c.Bytes);
    for (bool file : {false, true}) {
      // 4 bytes just hold the longest UTF-8 character, 7 makes pieces end at shifting places
      // within characters, and 1 MiB takes more than the whole text.
      for (std::size_t capacity : {std::size_t{4}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE(std::string(c.Label) + (file ? ", file" : ", bytes") + ", capacity " + std::to_string(capacity));
        auto source = file ? TTextSource::OpenFile(path) : TTextSource::FromBytes(c.Bytes, "mem.csv");
        EXPECT_EQ(source->Name(), file ? path : "mem.csv");
        EXPECT_EQ(source->Compression(), c.Compression);
        EXPECT_EQ(source->Encoding(), c.Encoding);
        if (c.KnownSize) {
          EXPECT_EQ(source->TextBytes(), c.Text.size());
        } else {
          EXPECT_EQ(source->TextBytes(), std::nullopt);
        }
        // Compared inside EXPECT_TRUE so that a mismatch does not print both long texts.
        EXPECT_TRUE(ReadAll(*source, capacity) == c.Text);
      }
    }
  }
}

TEST(TextSource, LineEndsAreDecidedByTheFirstPiece) {
  // A lone CR stays when the first piece has LF; CRLF stays CRLF.
  EXPECT_EQ(ReadAll(*TTextSource::FromBytes("a\r\nb\rc\n", "x"), 4), "a\r\nb\rc\n");
  // CR only in the first 64 KiB: every CR becomes LF, those of a later CRLF too.
  const std::string lateCrlf = "a\r" + std::string(70000, 'b') + "\r\n";
  EXPECT_TRUE(ReadAll(*TTextSource::FromBytes(lateCrlf, "x"), 4096) == "a\n" + std::string(70000, 'b') + "\n\n");
  // A CR only after the first 64 KiB does not count.
  const std::string lateCr = std::string(70000, 'a') + "\rb";
  EXPECT_TRUE(ReadAll(*TTextSource::FromBytes(lateCr, "x"), 4096) == lateCr);
}

TEST(TextSource, UnpairedSurrogatesAndAnOddByteReadAsReplacementCharacters) {
  // A, lone high surrogate, B, lone low surrogate, a pair split by the end, an odd byte.
  const std::string bytes("\xFF\xFE" "A\0" "\x00\xD8" "B\0" "\x00\xDC" "\x3D\xD8\x00\xDE" "\x00\xD8" "C", 17);
  const std::string fffd = "\xEF\xBF\xBD";
  // The complete pair D83D DE00 in the middle must still become one four-byte character. The high
  // surrogate at the end and the single leftover byte give one replacement character each.
  EXPECT_EQ(ReadAll(*TTextSource::FromBytes(bytes, "x"), 4), "A" + fffd + "B" + fffd + "\xF0\x9F\x98\x80" + fffd + fffd);
}

TEST(TextSource, RefusesAPipeWithoutBlocking) {
  TTempDir dir;
  const std::string path = dir.Path() + "/pipe.csv";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, so it runs on another thread and the
  // test can give up on it.
  auto opening = std::async(std::launch::async, [&] { return Refusal([&] { return TTextSource::OpenFile(path); }); });
  if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "opening a named pipe blocked";
    // The future from std::async waits for its task when destroyed, so leaving the test with the
    // open still blocked would hang the whole run.
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // lets the open return
    opening.wait();
    close(writer);
    return;
  }
  EXPECT_EQ(opening.get(), path + ": not a regular file");
}

TEST(TextSource, RefusesADirectoryAndAMissingFile) {
  TTempDir dir;
  EXPECT_EQ(Refusal([&] { return TTextSource::OpenFile(dir.Path()); }), dir.Path() + ": not a regular file");
  const std::string missing = dir.Path() + "/missing.csv";
  // The part after the last colon is the system's own text for ENOENT.
  EXPECT_EQ(Refusal([&] { return TTextSource::OpenFile(missing); }),
            missing + ": cannot open: No such file or directory");
}

TEST(TextSource, AFileShortenedMeanwhileReadsAsFarAsItGoes) {
  TTempDir dir;
  std::string text;
  while (text.size() < (std::size_t{2} << 20)) text += SampleText();
  const std::string path = dir.Write("shrinking.csv", text);
  auto source = TTextSource::OpenFile(path);
  std::vector<char> buffer(4096);
  ASSERT_EQ(source->Read(buffer.data(), buffer.size()), buffer.size());
  // Shortened after the first read, so the size seen at opening no longer holds. The expected text
  // assumes that the source has not yet read ahead past the new end.
  ASSERT_EQ(truncate(path.c_str(), 1000000), 0);
  std::string read(buffer.data(), buffer.size());
  for (std::size_t n; (n = source->Read(buffer.data(), buffer.size())) > 0;) read.append(buffer.data(), n);
  EXPECT_TRUE(read == text.substr(0, 1000000));
  EXPECT_DOUBLE_EQ(source->Fraction(), 1.0);
}

TEST(TextSource, RefusesCorruptAndTruncatedCompressedData) {
  const std::string text = SampleText();
  struct TBad {
    const char* Label;
    std::string Bytes;
    const char* Message;
  };
  // Nine bytes are more than the 8-byte gzip trailer, so the compressed data itself is cut too.
  // The input must have at least nine bytes, or the subtraction wraps and nothing is removed.
  auto cut = [](std::string s) { return s.substr(0, s.size() - 9); };
  // Changes eight bytes in the middle and leaves the start alone, so the format is still
  // recognised. XOR with a nonzero value guarantees that each of them differs. Needs at least 16
  // bytes of input.
  auto flip = [](std::string s) {
    for (std::size_t i = s.size() / 2; i < s.size() / 2 + 8; ++i) s[i] = char(s[i] ^ 0x5A);
    return s;
  };
  const std::vector<TBad> bad = {
      {"truncated gzip", cut(Gzip(text)), "x.csv: truncated gzip data"},
      {"corrupt gzip", flip(Gzip(text)), "x.csv: corrupt gzip data"},
      {"gzip with trailing garbage", Gzip(text) + "garbage", "x.csv: corrupt gzip data"},
      {"truncated zstd", cut(Zstd(text)), "x.csv: truncated zstd data"},
      {"corrupt zstd", flip(Zstd(text)), "x.csv: corrupt zstd data"},
      {"truncated xz", cut(Xz(text)), "x.csv: truncated xz data"},
      {"corrupt xz", flip(Xz(text)), "x.csv: corrupt xz data"},
      {"truncated bzip2", cut(Bzip2(text)), "x.csv: truncated bzip2 data"},
      {"corrupt bzip2", flip(Bzip2(text)), "x.csv: corrupt bzip2 data"},
      {"gzip header alone", "\x1F\x8B", "x.csv: truncated gzip data"},
  };
  for (const TBad& b : bad) {
    const std::string message = Refusal([&] { return TTextSource::FromBytes(b.Bytes, "x.csv"); });
    // Only the beginning is compared, so the message may go on with further detail. An empty
    // message, meaning nothing was thrown, fails as well.
    EXPECT_TRUE(message.starts_with(b.Message)) << b.Label << ": " << message;
  }
}

TEST(TextSource, ABombCostsTimeNotMemoryAndEachReadIsBounded) {
  // 200 MB of zeros in about 200 KB of gzip, and in zstd.
  constexpr std::size_t kBytes = std::size_t{200} << 20;
  const std::string zeros(std::size_t{1} << 20, '\0');
  std::string gzip;
  {
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(1 << 16, '\0');
    // Runs 201 times: 200 rounds feed 1 MiB each, and the last, with fed equal to kBytes, feeds
    // nothing and finishes the stream. This needs kBytes to be a multiple of the block size.
    for (std::size_t fed = 0; fed <= kBytes; fed += zeros.size()) {
      const bool last = fed == kBytes;
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
      z.avail_in = last ? 0 : uInt(zeros.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        gzip.append(out.data(), out.size() - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
  }
  std::string zstd;
  {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    std::string out(ZSTD_CStreamOutSize(), '\0');
    for (std::size_t fed = 0; fed <= kBytes; fed += zeros.size()) {
      const bool last = fed == kBytes;
      ZSTD_inBuffer in{zeros.data(), last ? 0 : zeros.size(), 0};
      std::size_t left;
      do {
        ZSTD_outBuffer o{out.data(), out.size(), 0};
        left = ZSTD_compressStream2(c, &o, &in, last ? ZSTD_e_end : ZSTD_e_continue);
        ASSERT_FALSE(ZSTD_isError(left));
        zstd.append(out.data(), o.pos);
      } while (last ? left != 0 : in.pos < in.size);
    }
    ZSTD_freeCCtx(c);
  }
  // Confirms that both inputs really expand more than 200 times; otherwise the checks below would
  // prove little.
  ASSERT_LT(gzip.size(), std::size_t{1} << 20);
  ASSERT_LT(zstd.size(), std::size_t{1} << 20);

  for (const std::string* bomb : {&gzip, &zstd}) {
    auto source = TTextSource::FromBytes(*bomb, "bomb.csv");
    // A call returns with its capacity filled, long before the input is used up.
    std::vector<char> buffer(1 << 20);
    EXPECT_EQ(source->Read(buffer.data(), 4096), 4096u);
    // A source that decoded everything before returning would already be near 1 here.
    EXPECT_LT(source->Fraction(), 0.1);
    // Starts with the 4096 bytes taken by the first read, so that the sum covers the whole text.
    std::size_t total = 4096;
    for (std::size_t n; (n = source->Read(buffer.data(), buffer.size())) > 0;) {
      ASSERT_LE(n, buffer.size());
      total += n;
    }
    EXPECT_EQ(total, kBytes);
    EXPECT_DOUBLE_EQ(source->Fraction(), 1.0);
  }
}

}  // namespace
