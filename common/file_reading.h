// File reading: only regular files are read, directly or behind a link, and never more than
// their size; a file cut short while it is read is reported, never a fault of the process. A file
// is opened without blocking, so that a FIFO in the place of a file never hangs a job, and looked
// at before anything is read: a folder, a FIFO, a device or a socket is refused with a Russian
// reason that names what it is.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/mapped_memory.h"
#include "common/translation.h"

namespace velmora {

// Opens the file for reading when it is a regular file; gives its descriptor and its size in
// bytes. Gives -1, with a Russian reason in `error`, otherwise.
int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string& error);

// Reads up to `wanted` bytes, fewer only at the end of the file; -1 with errno set on failure.
std::int64_t ReadFully(int descriptor, char* data, std::size_t wanted);

// True when the open file still has the size and the time of its last change that `before`, a
// stat of it taken when it was opened, gives.
bool FileUnchanged(int descriptor, const struct stat& before);

// What the readers say of a file that was cut short, grew or was written to while it was read.
inline constexpr const char* kFileChangedWhileRead = TrMark("файл изменился во время чтения");

// A regular file's text from its start up to, not including, the first `stop` byte (or to its
// end), read into memory of its own and held for as long as the object lives, so that another
// program cutting the file short can never take the text away. Never more than the file's size
// is read, and only up to the chunk that holds the stop byte.
class FileText {
 public:
  FileText() = default;
  ~FileText() { Release(); }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // False, with a Russian description in `error`, when the file is not a regular file, cannot
  // be read, or ends before its size was read (kFileChangedWhileRead).
  bool Open(const std::string& path, char stop, std::string& error);
  // The same for a file opened by OpenRegularFile, which the object then owns; `size` is the
  // size the opener gave.
  bool Read(int descriptor, std::uint64_t size, char stop, std::string& error);

  std::string_view Text() const { return text_; }
  // True when the file has been cut short, has grown or has been written to since it was read.
  bool Changed() const;
  // Lets the text and the file go; Text() is empty afterwards.
  void Release();

 private:
  MappedBlock buffer_;
  std::string_view text_;
  int descriptor_ = -1;
  struct stat opened_ {};  // with the size the opener gave
};

}  // namespace velmora
