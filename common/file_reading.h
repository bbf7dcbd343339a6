// File reading: only regular files are read, directly or behind a link, and never more than
// their size. A file is opened without blocking, so that a FIFO in the place of a file never
// hangs a job, and looked at before anything is read: a folder, a FIFO, a device or a socket is
// refused with a Russian reason that names what it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Opens the file for reading when it is a regular file; gives its descriptor and its size in
// bytes. Gives -1, with a Russian reason in `error`, otherwise.
int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string& error);

// Reads the file from its start up to, not including, the first `stop` byte (or to its end).
// Gives false, with a Russian description in `error`, when the file cannot be opened or read.
bool ReadFileUntil(const std::string& path, char stop, std::string& bytes, std::string& error);

// A file's text from its start up to, not including, the first `stop` byte (or to its end), held
// for as long as the object lives. A regular file is mapped into memory rather than copied, so
// only the pages up to the stop byte are ever touched; any other file is read by ReadFileUntil.
// A mapped file must not be cut short by another program while its text is in use.
class FileText {
 public:
  FileText() = default;
  ~FileText() { Release(); }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // False, with a Russian description in `error`, when the file cannot be opened or read.
  bool Open(const std::string& path, char stop, std::string& error);
  std::string_view Text() const { return text_; }
  // Lets the text go; Text() is empty afterwards.
  void Release();

 private:
  void* mapping_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::string bytes_;  // the text of a file that is read rather than mapped
  std::string_view text_;
};

}  // namespace velmora
