// velmora-cli as a whole: help and wrong command lines first, then the folder and its lock, then
// the command.
#include "cli/cli_program.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/folder_settings.h"
#include "cli/help_text.h"
#include "cli/out_file.h"
#include "cli/track_command.h"
#include "common/file_access.h"
#include "common/folder_lock.h"
#include "common/program_folder.h"
#include "common/settings_file.h"
#include "common/translation.h"

namespace velmora {
namespace {

// The file the run reads its satellite from: the track or element sets of convert and track, or
// the element sets of passes --elements.
const std::string& RunSource(const CommandLine& line) {
  return line.source.empty() ? line.elementsFile : line.source;
}

int BadCommandLine(CliCommand command, const std::string& error, std::FILE* err) {
  Print(err, "velmora-cli: " + error + "\n\n" + UsageText(command));
  return kExitBadCommand;
}

// The folder's path as given, or the current folder's.
std::string FolderPath(const CommandLine& line) { return line.folder.empty() ? "." : line.folder; }

// Why the folder cannot be worked in, or an empty text when it is a folder.
std::string FolderFault(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return FillIn(Tr("Папка {folder} не найдена"), {{"folder", path}});
    return FillIn(Tr("Не удалось открыть папку {folder}: {reason}"),
                  {{"folder", path}, {"reason", SystemErrorText(errno)}});
  }
  if (!S_ISDIR(status.st_mode)) {
    return FillIn(Tr("Не удалось открыть папку {folder}: {reason}"),
                  {{"folder", path}, {"reason", Tr("это файл, а не папка")}});
  }
  return {};
}

// The commands that only read in the folder may do without the lock where it cannot be had.
bool OnlyReads(CliCommand command) {
  return command == CliCommand::kPasses || command == CliCommand::kSketch;
}

int RunCommand(const CommandContext& context) {
  switch (context.line.command) {
    case CliCommand::kConvert:
      return RunConvert(context);
    case CliCommand::kPasses:
      return RunPasses(context);
    case CliCommand::kKml:
      return RunKml(context);
    case CliCommand::kSketch:
      return RunSketch(context);
    case CliCommand::kTrack:
      return RunTrack(context);
    case CliCommand::kNone:
      break;
  }
  return kExitBadCommand;
}

// The language of the run: --lang, else the folder's tervane.ini, else the locale. A settings file
// that cannot be read names no language; the command reports it where it takes the settings.
Language RunLanguage(const LanguageOptions& options, const FolderSettingsFile& settingsFile) {
  std::optional<Language> fromFile;
  if (settingsFile.read == SettingsRead::kRead) fromFile = SettingsLanguage(settingsFile.text);
  return ChooseLanguage(options.language, fromFile, LocaleLanguage(EnvironmentLocale()));
}

// The command, in the folder held (or, for a command that only reads, not lockable).
int RunInFolder(const CommandLine& line, const ProgramFolder& folder,
                const FolderSettingsFile& settingsFile, StandardOutput& out, std::FILE* err) {
  if (!line.outFile.empty()) {
    const std::string kept =
        KeptFileNamed(line.outFile, KeptFiles(folder, RunSource(line), line.stationsFile));
    if (!kept.empty()) {
      return BadCommandLine(line.command,
                            FillIn(Tr("--out {file}: это {kept}, программа его не перезаписывает"),
                                   {{"file", line.outFile}, {"kept", kept}}),
                            err);
    }
  }
  ProgressBar progress(err, !line.quiet && ProgressBar::IsTerminal(err));
  try {
    return RunCommand({line, folder, settingsFile, out, err, progress});
  } catch (const std::bad_alloc&) {
    progress.Finish();
    Print(err, std::string(Tr("Не хватает памяти, работа прервана")) + "\n");
  } catch (const std::exception& error) {
    progress.Finish();
    Print(err, FillIn(Tr("Работа прервана: {reason}"), {{"reason", error.what()}}) + "\n");
  }
  return kExitFailed;
}

}  // namespace

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int RunCli(const std::vector<std::string>& words, StandardOutput& out, std::FILE* err) {
  // The settings file is read once, first: it may name the language, which is chosen before
  // anything is said, so that the help and the messages of a wrong command line are in it too.
  const LanguageOptions languageOptions = ReadLanguageOptions(words);
  const std::string settingsFolder = languageOptions.folder.empty() ? "." : languageOptions.folder;
  // The command's own folder: a --folder given twice is a wrong command line.
  const FolderSettingsFile settingsFile = ReadFolderSettingsFile(settingsFolder);
  UseLanguage(RunLanguage(languageOptions, settingsFile), CatalogueFolder(ExecutableFolderPath()));
  const CommandLineResult parsed = ParseCommandLine(words);
  const CommandLine& line = parsed.line;
  if (line.help) {
    out.Write(HelpText(line.command));
    return kExitDone;
  }
  if (!parsed.error.empty()) return BadCommandLine(line.command, parsed.error, err);

  const std::string folderPath = FolderPath(line);
  if (const std::string fault = FolderFault(folderPath); !fault.empty()) {
    Print(err, fault + "\n");
    return kExitFailed;
  }
  const ProgramFolder folder(folderPath);
  // A track is written beside the program's files, never into them: the window may stay open.
  if (line.command == CliCommand::kTrack) return RunInFolder(line, folder, settingsFile, out, err);

  // Held until the command ends, so that no window and no other velmora-cli writes meanwhile.
  FolderLock lock;
  switch (lock.Take(folder.Path(), line.waitSeconds)) {
    case FolderLock::Outcome::kHeld:
      break;
    case FolderLock::Outcome::kInUse:
      Print(err, FillIn(Tr("Папка {folder} занята другой программой Velmora (окном или "
                           "velmora-cli)"),
                        {{"folder", folderPath}}) +
                     "\n");
      return kExitFolderInUse;
    case FolderLock::Outcome::kNoLockFile:
      // A folder nobody may write, where no program ever ran: nothing can change what is read.
      if (OnlyReads(line.command)) break;
      [[fallthrough]];
    case FolderLock::Outcome::kFailed:
      Print(err, FillIn(Tr("Не удалось занять папку {folder}: {reason}"),
                        {{"folder", folderPath}, {"reason", lock.Error()}}) +
                     "\n");
      return kExitFailed;
  }
  return RunInFolder(line, folder, settingsFile, out, err);
}

}  // namespace velmora
