// velmora-cli as a whole: help and wrong command lines first, then the folder and its lock, then
// the command.
#include "cli/cli_program.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/folder_settings.h"
#include "cli/help_text.h"
#include "common/folder_lock.h"
#include "common/program_folder.h"
#include "common/settings_file.h"
#include "common/translation.h"

namespace velmora {
namespace {

int BadCommandLine(const CommandLineResult& parsed, std::FILE* err) {
  Print(err, "velmora-cli: " + parsed.error + "\n\n" + UsageText(parsed.line.command));
  return kExitBadCommand;
}

// The folder's path as given, or the current folder's.
std::string FolderPath(const CommandLine& line) { return line.folder.empty() ? "." : line.folder; }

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
    case CliCommand::kNone:
      break;
  }
  return kExitBadCommand;
}

// The language of the run: --lang, else the folder's tervane.ini, else the locale. A settings file
// that cannot be read names no language; the command reports it where it reads the settings.
Language RunLanguage(const std::vector<std::string>& words) {
  const LanguageOptions options = ReadLanguageOptions(words);
  const std::string folder = options.folder.empty() ? "." : options.folder;
  std::string settingsText;
  std::string ignored;
  std::optional<Language> fromFile;
  if (ReadSettingsText(ProgramFolder(folder).File(kSettingsFileName), settingsText, ignored) ==
      SettingsRead::kRead) {
    fromFile = SettingsLanguage(settingsText);
  }
  return ChooseLanguage(options.language, fromFile, LocaleLanguage(EnvironmentLocale()));
}

}  // namespace

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int RunCli(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  // Chosen first, so that the help and the messages of a wrong command line are in it too.
  UseLanguage(RunLanguage(words), CatalogueFolder(ExecutableFolderPath()));
  const CommandLineResult parsed = ParseCommandLine(words);
  const CommandLine& line = parsed.line;
  if (line.help) {
    Print(out, HelpText(line.command));
    return kExitDone;
  }
  if (!parsed.error.empty()) return BadCommandLine(parsed, err);

  const std::string folderPath = FolderPath(line);
  std::error_code error;
  if (!std::filesystem::is_directory(folderPath, error)) {
    Print(err, "Папка " + folderPath + " не найдена\n");
    return kExitFailed;
  }
  const ProgramFolder folder(folderPath);

  // Held until the command ends, so that no window and no other velmora-cli writes meanwhile.
  FolderLock lock;
  switch (lock.Take(folder.Path(), line.waitSeconds)) {
    case FolderLock::Outcome::kHeld:
      break;
    case FolderLock::Outcome::kInUse:
      Print(err,
            "Папка " + folderPath + " занята другой программой Velmora (окном или velmora-cli)\n");
      return kExitFolderInUse;
    case FolderLock::Outcome::kFailed:
      Print(err, "Не удалось занять папку " + folderPath + ": " + lock.Error() + "\n");
      return kExitFailed;
  }

  ProgressBar progress(err, !line.quiet && ProgressBar::IsTerminal(err));
  return RunCommand({line, folder, out, err, progress});
}

}  // namespace velmora
