// The help texts, in the chosen language. Each command's help begins with its usage lines, which
// a wrong command line shows as well.
#include "cli/help_text.h"

#include <string_view>

#include "common/translation.h"
#include "passes/station.h"

namespace velmora {
namespace {

constexpr const char* kProgramUsage = TrMark(
    "Использование: velmora-cli [общие параметры] КОМАНДА [параметры]\n"
    "               velmora-cli КОМАНДА --help\n");

constexpr const char* kProgramHelp = TrMark(
    "\n"
    "Velmora без окна: переводит трек спутника в conv.dat, находит прохождения вблизи\n"
    "станции и пишет KML-файлы прохождений — те же файлы, что и окно программы.\n"
    "\n"
    "Команды:\n"
    "  convert ИСТОЧНИК       перевести файл трека в conv.dat\n"
    "  passes                 найти прохождения по conv.dat: список, CSV, JSON или iCalendar\n"
    "  kml НОМЕР... | --all   записать KML-файлы прохождений и их строки в log.dat\n"
    "  sketch НОМЕР --out ФАЙЛ.svg\n"
    "                         нарисовать прохождение в SVG-файл, как в подсказке окна\n"
    "  track ЭЛЕМЕНТЫ         рассчитать по элементам орбиты (TLE, OMM) файл трека спутника\n"
    "\n"
    "Общие параметры (до или после команды):\n"
    "  --folder ПАПКА    папка программы с conv.dat, log.dat, tervane.ini и KML-файлами\n"
    "                    (по умолчанию текущая папка)\n"
    "  --wait СЕКУНДЫ    если папку занимает другая программа Velmora, ждать до стольких\n"
    "                    секунд (по умолчанию не ждать)\n"
    "  --quiet           не показывать ход работы\n"
    "  --lang ru|en      язык справки и сообщений: ru — русский, en — английский (по\n"
    "                    умолчанию — Language= в tervane.ini, иначе язык локали)\n"
    "  -h, --help        эта справка\n"
    "\n"
    "Широта и долгота станции, максимальное расстояние и шаг берутся из tervane.ini в папке\n"
    "программы, как их берёт окно (без файла: 0, 0, 100 км и 1 с); параметры команды их\n"
    "заменяют. Файл tervane.ini программа не меняет. Относительные пути к ИСТОЧНИКУ и к\n"
    "файлам --stations и --out отсчитываются от текущей папки.\n"
    "\n"
    "Коды завершения:\n"
    "  0  готово\n"
    "  1  работа отказалась от входных данных или не удалась (сообщение — в поток ошибок)\n"
    "  2  неверная командная строка\n"
    "  3  папка занята другой программой Velmora (окном или velmora-cli)\n");

constexpr const char* kConvertUsage =
    TrMark("Использование: velmora-cli [общие параметры] convert ИСТОЧНИК\n");

constexpr const char* kConvertHelp = TrMark(
    "\n"
    "Переводит файл трека ИСТОЧНИК в conv.dat папки программы, как кнопка «Конвертировать\n"
    "файл» окна. Итог работы — строки, которые окно показало бы в поле сообщений, —\n"
    "выводится в стандартный вывод. Если файл не подходит, conv.dat остаётся прежним, а\n"
    "сообщение выводится в поток ошибок (код 1).\n"
    "\n"
    "ИСТОЧНИК может быть и файлом элементов орбиты одного спутника (TLE или OMM): его трек\n"
    "на 14 суток с шагом 10 с (с 00:00 UTC сегодняшнего дня, а для элементов старше 30 суток\n"
    "с 00:00 UTC дня их эпохи) рассчитывается прямо в conv.dat, а рядом записывается\n"
    "conv.dat.elements с элементами (см. velmora-cli track --help).\n"
    "\n"
    "Общие параметры: --folder ПАПКА, --wait СЕКУНДЫ, --quiet, --lang (см. velmora-cli\n"
    "--help).\n");

constexpr const char* kPassesUsage = TrMark(
    "Использование: velmora-cli [общие параметры] passes [--lat X] [--lon Y] [--max-dist КМ]\n"
    "                   [--format list|csv|json|ics] [--out ФАЙЛ]\n"
    "               velmora-cli [общие параметры] passes --stations ФАЙЛ [--max-dist КМ]\n"
    "                   [--format list|csv|json|ics] [--out ФАЙЛ]\n"
    "               velmora-cli [общие параметры] passes --elements ФАЙЛ\n"
    "                   [--satellite ИМЯ|НОМЕР]... [--from КОГДА] [--days N]\n"
    "                   [--lat X --lon Y | --stations ФАЙЛ] [--max-dist КМ]\n"
    "                   [--format list|csv|json|ics] [--out ФАЙЛ] [--jobs N]\n");

constexpr const char* kPassesHelp = TrMark(
    "\n"
    "Находит в conv.dat прохождения спутника ближе максимального расстояния от станции, как\n"
    "кнопка «Проверить прохождения» окна.\n"
    "\n"
    "Параметры:\n"
    "  --lat X           широта станции, градусы (север положительный)\n"
    "  --lon Y           долгота станции, градусы (восток положительный)\n"
    "  --max-dist КМ     максимальное расстояние прохождения, км (0 — 10 км), не больше\n"
    "                    {reach} км: дальше 3° дуги от станции поиск прохождений не находит\n"
    "  --format ФОРМАТ   list — строки списка прохождений окна (по умолчанию);\n"
    "                    csv — таблица RFC 4180 (UTF-8, CR LF) с заголовком\n"
    "                      station,pass,time_utc,distance_km,latitude,longitude,line;\n"
    "                    json — массив объектов с теми же полями;\n"
    "                    ics — календарь iCalendar (RFC 5545): событие на каждое прохождение\n"
    "                      на время в зоне, в названии — солнце на станции, в описании —\n"
    "                      все сведения о прохождении\n"
    "  --stations ФАЙЛ   станции из таблицы CSV с заголовком name,latitude,longitude,max_dist_km\n"
    "                    (пустое max_dist_km — расстояние --max-dist или tervane.ini); трек\n"
    "                    читается один раз, станции выводятся в порядке файла, в списке\n"
    "                    прохождения каждой станции идут после строки «# имя»\n"
    "  --out ФАЙЛ        записать результат в ФАЙЛ (целиком или никак), а не в стандартный вывод\n"
    "\n"
    "По элементам орбиты, без conv.dat (файл conv.dat папки не читается и не пишется):\n"
    "  --elements ФАЙЛ   наборы элементов (TLE или OMM): трек каждого спутника считается в\n"
    "                    памяти с шагом 10 с, как его записала бы команда track, и в нём\n"
    "                    ищутся прохождения над каждой станцией; спутники выводятся в порядке\n"
    "                    файла, у каждого — станции в порядке файла станций; в списке блок\n"
    "                    начинается строкой «# имя (номер)», с --stations — «# имя (номер) /\n"
    "                    станция»; из нескольких наборов одного спутника берётся набор с самой\n"
    "                    поздней эпохой\n"
    "  --satellite ИМЯ|НОМЕР\n"
    "                    только этот спутник (по имени или номеру в каталоге); можно указать\n"
    "                    несколько раз\n"
    "  --from КОГДА      начало: ГГГГ-ММ-ДД (00:00 UTC) или ГГГГ-ММ-ДДTЧЧ:ММ:ССZ (по умолчанию\n"
    "                    00:00 UTC сегодня, а для эпохи старше 30 дней — 00:00 UTC дня эпохи)\n"
    "  --days N          длительность, дни, от 1 до 366 (по умолчанию 14)\n"
    "  --jobs N          число потоков расчёта, от 1 до 256 (по умолчанию — число процессоров);\n"
    "                    результат от числа потоков не зависит\n"
    "\n"
    "Поля csv и json: station — имя станции (пустое для одной станции без файла --stations),\n"
    "pass — номер прохождения в списке (с 1), time_utc — время наибольшего сближения по UTC\n"
    "(ISO 8601 с миллисекундами), distance_km — расстояние, как в списке, latitude и\n"
    "longitude — ближайшая точка трека, как в conv.dat, line — номер её строки в conv.dat,\n"
    "direction — ascending (на север) или descending (на юг), side — east или west (трек\n"
    "к востоку или к западу от станции), signed_distance_km — расстояние со знаком стороны\n"
    "(восток +, запад -), range_start_utc и range_end_utc — вход в зону и выход из неё\n"
    "(где трек прерывается в зоне — его последняя точка), range_s — время в зоне, секунды,\n"
    "sun_elevation_deg — высота Солнца на станции в момент сближения, градусы (без\n"
    "рефракции), sun_class — day, civil, nautical, astronomical или night (день, сумерки\n"
    "гражданские, навигационные, астрономические, ночь), value3 — третье значение точки\n"
    "трека, как в conv.dat. Где высоту Солнца найти нельзя, sun_elevation_deg и sun_class\n"
    "пусты (в json — null).\n"
    "\n"
    "Общие параметры: --folder ПАПКА, --wait СЕКУНДЫ, --quiet, --lang (см. velmora-cli\n"
    "--help).\n");

constexpr const char* kKmlUsage = TrMark(
    "Использование: velmora-cli [общие параметры] kml НОМЕР... [--step С] [--lat X] [--lon Y]\n"
    "                   [--max-dist КМ]\n"
    "               velmora-cli [общие параметры] kml --all [--step С] [--lat X] [--lon Y]\n"
    "                   [--max-dist КМ]\n");

constexpr const char* kKmlHelp = TrMark(
    "\n"
    "Находит прохождения, как команда passes, и для каждого прохождения с номером НОМЕР (или\n"
    "для всех, с --all) пишет KML-файл в папку программы и добавляет его строки в log.dat,\n"
    "как кнопка «KML» окна. Имена записанных файлов выводятся в стандартный вывод.\n"
    "\n"
    "Параметры:\n"
    "  НОМЕР             номер прохождения в списке, с 1\n"
    "  --all             все найденные прохождения\n"
    "  --step С          шаг интерполяции, секунды (0 — 1 с)\n"
    "  --lat X           широта станции, градусы\n"
    "  --lon Y           долгота станции, градусы\n"
    "  --max-dist КМ     максимальное расстояние прохождения, км (0 — 10 км)\n"
    "\n"
    "Общие параметры: --folder ПАПКА, --wait СЕКУНДЫ, --quiet, --lang (см. velmora-cli\n"
    "--help).\n");

constexpr const char* kSketchUsage = TrMark(
    "Использование: velmora-cli [общие параметры] sketch НОМЕР [--lat X] [--lon Y]\n"
    "                   [--max-dist КМ] --out ФАЙЛ.svg\n");

constexpr const char* kSketchHelp = TrMark(
    "\n"
    "Находит прохождения, как команда passes, и рисует прохождение с номером НОМЕР в файл\n"
    "SVG (400 на 400 точек, открывается в браузере) — тот же рисунок, что в подсказке строки\n"
    "списка прохождений окна: станция в центре, круг максимального расстояния, трек с\n"
    "ближайшей точкой и метками времени UT, север вверху, масштаб в км.\n"
    "\n"
    "Параметры:\n"
    "  НОМЕР             номер прохождения в списке, с 1\n"
    "  --out ФАЙЛ.svg    файл рисунка (записывается целиком или никак)\n"
    "  --lat X           широта станции, градусы\n"
    "  --lon Y           долгота станции, градусы\n"
    "  --max-dist КМ     максимальное расстояние прохождения, км (0 — 10 км)\n"
    "\n"
    "Общие параметры: --folder ПАПКА, --wait СЕКУНДЫ, --quiet, --lang (см. velmora-cli\n"
    "--help).\n");

constexpr const char* kTrackUsage = TrMark(
    "Использование: velmora-cli [общие параметры] track ЭЛЕМЕНТЫ [--satellite ИМЯ|НОМЕР]...\n"
    "                   [--all] [--from КОГДА] [--days N] [--step С]\n"
    "                   [--out ФАЙЛ | --out-dir ПАПКА]\n");

constexpr const char* kTrackHelp = TrMark(
    "\n"
    "Рассчитывает по элементам орбиты из файла ЭЛЕМЕНТЫ (TLE в две или три строки, OMM в XML,\n"
    "KVN, JSON или CSV) трек спутника по модели SGP4/SDP4 и пишет его файлом трека, который\n"
    "читают окно и команда convert: в первых 100 знаках — заголовок (спутник, его номер,\n"
    "эпоха элементов, отрезок времени, модель), затем запись на каждый шаг: время UTC,\n"
    "широта, долгота и высота в км. На каждый спутник — один файл, названный по спутнику\n"
    "(буквы и цифры имени, прочие знаки — «_», без имени — номер), с расширением .txt, в\n"
    "папке программы; файл пишется целиком или никак.\n"
    "\n"
    "Параметры:\n"
    "  --satellite ИМЯ|НОМЕР  спутник по имени или по номеру в каталоге; можно указать\n"
    "                    несколько раз. Без --satellite и --all файл должен содержать один набор\n"
    "  --all             все спутники файла\n"
    "  --from КОГДА      начало трека: ГГГГ-ММ-ДД (00:00 UTC этого дня) или ГГГГ-ММ-ДДTЧЧ:ММ:ССZ;\n"
    "                    по умолчанию 00:00 UTC сегодняшнего дня, а для элементов старше 30 суток "
    "—\n"
    "                    00:00 UTC дня их эпохи (об этом говорится в потоке ошибок)\n"
    "  --days N          длина трека, сутки, от 1 до 366 (по умолчанию 14)\n"
    "  --step С          шаг трека, целые секунды от 1 до 10 (по умолчанию 10)\n"
    "  --out ФАЙЛ        записать трек одного спутника в ФАЙЛ\n"
    "  --out-dir ПАПКА   записать файлы треков в ПАПКУ\n"
    "\n"
    "Спутник, сошедший с орбиты внутри отрезка, кончает трек последней верной точкой; об этом\n"
    "говорится в потоке ошибок. Имя или номер, которых нет в файле, — неверная командная\n"
    "строка (код 2); файл, где нет ни одного годного набора, — код 1.\n"
    "\n"
    "Общие параметры: --folder ПАПКА, --quiet, --lang (см. velmora-cli --help). Папку\n"
    "программы команда не занимает: она пишет только файлы треков, и окно может быть открыто.\n");

}  // namespace

std::string UsageText(CliCommand command) {
  switch (command) {
    case CliCommand::kConvert:
      return std::string(Tr(kConvertUsage));
    case CliCommand::kPasses:
      return std::string(Tr(kPassesUsage));
    case CliCommand::kKml:
      return std::string(Tr(kKmlUsage));
    case CliCommand::kSketch:
      return std::string(Tr(kSketchUsage));
    case CliCommand::kTrack:
      return std::string(Tr(kTrackUsage));
    case CliCommand::kNone:
      break;
  }
  return std::string(Tr(kProgramUsage));
}

std::string HelpText(CliCommand command) {
  switch (command) {
    case CliCommand::kConvert:
      return UsageText(command) + Tr(kConvertHelp);
    case CliCommand::kPasses:
      return UsageText(command) + FillIn(Tr(kPassesHelp), {{"reach", SearchReachText()}});
    case CliCommand::kKml:
      return UsageText(command) + Tr(kKmlHelp);
    case CliCommand::kSketch:
      return UsageText(command) + Tr(kSketchHelp);
    case CliCommand::kTrack:
      return UsageText(command) + Tr(kTrackHelp);
    case CliCommand::kNone:
      break;
  }
  return UsageText(command) + Tr(kProgramHelp);
}

}  // namespace velmora
