// Standard output: errno right after a failing call is the reason; a stream in error that gives
// none counts as an input-output error.
#include "cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_access.h"
#include "common/translation.h"

namespace velmora {

void OpenClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, the ones below it being open by now.
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

bool StandardOutput::Fail() {
  if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
  return false;
}

bool StandardOutput::Write(std::string_view text) {
  if (Failed() || closed_) return false;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) return Fail();
  return true;
}

bool StandardOutput::Close() {
  if (closed_) return !Failed();
  closed_ = true;
  errno = 0;
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (!flushed) Fail();
  errno = 0;
  if (std::fclose(stream_) != 0) Fail();
  return !Failed();
}

bool StandardOutput::IsTerminal() const { return ::isatty(::fileno(stream_)) == 1; }

bool StandardOutput::ReaderGone() const { return errorNumber_ == EPIPE; }

std::string StandardOutput::ErrorMessage() const {
  return FillIn(Tr("Не удалось записать в стандартный вывод: {reason}"),
                {{"reason", SystemErrorText(errorNumber_)}});
}

}  // namespace velmora
