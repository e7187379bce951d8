#pragma once
// The text of a recording, read in bounded pieces from a file or from bytes
// in memory: compressed files are read as the text inside, UTF-16 as UTF-8,
// so that whoever parses it sees UTF-8 with LF or CRLF line ends only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plotix {

class TTextSource {
 public:
  // A file by its path. Anything that is not a regular file (a pipe, a
  // device, a directory) is refused before a byte is read and without
  // blocking: "PATH: not a regular file". Throws ERecordingError
  // ("PATH: cannot open: reason") when it cannot be opened.
  static std::unique_ptr<TTextSource> OpenFile(const std::string& path);
  // Bytes in memory, which must outlive the source; `name` stands for the
  // path in messages.
  static std::unique_ptr<TTextSource> FromBytes(std::string_view bytes, std::string name);
  // Both decode the first piece (64 KiB of text) at once, so that the
  // answers below hold from the start; they may throw what Read throws.

  virtual ~TTextSource() = default;

  // Writes the next piece of text, at most `capacity` bytes (at least 4),
  // to `out` and answers its length; 0 once the text has ended. Text
  // compressed with gzip, zstd, xz or bzip2 (told by its first bytes, not by
  // the name) is decompressed; text in UTF-16 with a byte-order mark is
  // transcoded to UTF-8; a UTF-8 byte-order mark is dropped; when the first
  // piece has CR line ends and no LF, every CR becomes LF. Throws
  // ERecordingError ("NAME: reason") when the file cannot be read or its
  // compressed data or UTF-16 are corrupt. Each call returns after a bounded
  // amount of work, so that a reader can be cancelled between calls.
  virtual std::size_t Read(char* out, std::size_t capacity) = 0;

  // How much of the input has been consumed, 0..1: of the file's bytes as
  // stored, compressed ones for a compressed file.
  virtual double Fraction() const = 0;
  // The size of the text when it is known before reading (a plain file or
  // bytes in memory, not compressed and not transcoded), for reserving room.
  virtual std::optional<std::uint64_t> TextBytes() const = 0;
  // For --info: "gzip", "zstd", "xz", "bzip2", or "" for none; "UTF-8",
  // "UTF-16LE" or "UTF-16BE".
  // Plain UTF-8 text (neither compressed nor transcoded, and not read with
  // CR line ends made LF) is its stored bytes: it can also be read at any
  // place, by several threads at once, beside the reading in order.
  virtual bool ReadsAnywhere() const = 0;
  // Writes up to `capacity` bytes of the text from `offset` on to `out` and
  // answers how many; fewer only at its end. Only for text that
  // ReadsAnywhere; safe to call from several threads at once, and throws
  // what Read throws.
  virtual std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t capacity) const = 0;
  // Makes Read go on from `offset` of the text, with Fraction as there.
  // Only for text that ReadsAnywhere.
  virtual void SkipTo(std::uint64_t offset) = 0;
  virtual std::string Compression() const = 0;
  virtual std::string Encoding() const = 0;
  const std::string& Name() const { return FName; }

  // Where the text of a file lies in it, so that a read can go on later from
  // where it ended: the file's identity and size as opened, the bytes before
  // the text (a UTF-8 byte-order mark), and whether the first piece made
  // every CR a line end. Nothing for bytes in memory.
  struct TFilePlace {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::uint64_t TextStart = 0;
    bool CrOnly = false;
  };
  virtual std::optional<TFilePlace> FilePlace() const = 0;

 protected:
  explicit TTextSource(std::string name) : FName(std::move(name)) {}

 private:
  std::string FName;
};

// What a file followed from `place` holds past `offset`, as FollowFile finds it.
enum class TFileChange {
  Same,      // nothing past offset
  Grown,     // bytes past offset, in `bytes`
  Replaced,  // another file under the path (another device or inode), or one shorter than offset
  Vanished,  // no file under the path any more
};

// Reads up to `most` bytes of the file at `path` from `offset` on into
// `bytes`, telling first whether it is still the file of `place` and still
// reaches the offset; `size` is set to its size. Refuses what is not a
// regular file ("PATH: not a regular file") and read errors with
// ERecordingError. The bytes are as stored: a caller that follows text takes
// CR line ends as TFilePlace::CrOnly says.
TFileChange FollowFile(const std::string& path, const TTextSource::TFilePlace& place, std::uint64_t offset,
                       std::size_t most, std::string& bytes, std::uint64_t& size);

}  // namespace plotix
