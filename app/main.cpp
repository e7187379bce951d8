// Start-up of the time-diagram window; `time-diagram --help` lists the
// options. The program's own options are read before the toolkit starts, so
// that --help, --version and a mistyped option answer on a machine without a
// display too, and --screenshot can choose to draw off screen.

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Form1.h"
#include "app/PictureFile.h"
#include "app/RecordingInfo.h"
#include "app/RecordingView.h"
#include "chart/plot/Plotix.h"
#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/qt/Application.h"

namespace {

// One line without a break, because it is also put in parentheses at the end of error messages,
// not only printed above the help.
constexpr const char* Usage =
    "usage: time-diagram [--screenshot OUT.png] [--size WIDTHxHEIGHT] [--info] [--time-column NAME|N] "
    "[--time-format FORMAT] [--date-order mdy|dmy|ymd] [--time-unit s|ms|days] [--utc] "
    "[--empty-cells join|gap] [--right COLUMN[,COLUMN...]] [--lanes] [--follow] [FILE...]";

constexpr const char* Help =
    "Shows a time diagram; FILE is a recording, a CSV file of a time column and value columns;\n"
    "several files share one time axis.\n"
    "\n"
    "  --screenshot OUT    write the window as first shown to OUT and exit, without a display\n"
    "                      too; the format follows the extension: .png, .jpg, .jpeg or .bmp\n"
    "  --size WxH          the window's size in pixels, each 1 to 16384, 33554432 in all\n"
    "  --info              print what the reader finds in FILE (delimiter, header, time column\n"
    "                      and its form, value columns with their samples and gaps, columns\n"
    "                      left out, first and last time) and exit, without a display\n"
    "  --time-column COL   the time column by its header name or its number from 1; without\n"
    "                      it, the first column of dates or date-times, else of numbers\n"
    "  --time-format FMT   the form of the time column, in strptime fields: %Y %y %m %d %b %B\n"
    "                      %H %I %M %S %f %p %z (for example %Y%m%d for 19580329)\n"
    "  --date-order ORDER  mdy (the default), dmy or ymd: how to read a date such as 03/04/2024\n"
    "                      that the file's rows leave open\n"
    "  --time-unit UNIT    what plain numbers in the time column count: s (Unix seconds),\n"
    "                      ms (Unix milliseconds) or days (day numbers)\n"
    "  --utc               show times written with an offset or Z in UTC rather than in the\n"
    "                      machine's time zone\n"
    "  --empty-cells RULE  join (the default): an empty cell is a sample the column does not\n"
    "                      have, and its line joins the samples around it; gap: it breaks the\n"
    "                      line, as a written NaN or NA does\n"
    "  --right COLUMNS     put these columns (names, separated by commas; \"file: column\" with\n"
    "                      several files) on the value axis at the right, all others at the\n"
    "                      left; without it, columns of widely different magnitudes are split\n"
    "                      over the two axes\n"
    "  --lanes             show each column in a band of its own (the key L in the window)\n"
    "  --follow            show rows as they are appended to the files, moving with the newest\n"
    "                      time while the view shows the end, as tail -f does\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "The toolkit's own options, such as -platform offscreen, are taken too.\n";

// The toolkit's options, which it takes written with one dash or two: those
// that take a value, and the flags.
constexpr std::array<std::string_view, 14> ToolkitOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "display", "geometry", "title", "name", "session", "style", "stylesheet"};
constexpr std::array<std::string_view, 6> ToolkitFlags{
    "reverse", "nograb", "dograb", "widgetcount", "qmljsdebugger", "testability"};

// The bare name between the dashes and any equals sign: "-style" and "--style=fusion" both give
// "style". An argument without a dash gives an empty name, which is in neither list. The result
// points into the argument and owns nothing.
std::string_view ToolkitOptionName(std::string_view argument) {
  if (!argument.starts_with('-')) return {};
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  return argument.substr(0, argument.find('='));
}

bool Names(const auto& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// An option of the toolkit whose value is the next argument.
bool TakesToolkitValue(std::string_view argument) {
  // With an equals sign the value is already inside the argument, so the next one must not be
  // swallowed.
  return argument.find('=') == std::string_view::npos &&
         Names(ToolkitOptionsWithValue, ToolkitOptionName(argument));
}

bool IsToolkitOption(std::string_view argument) {
  const std::string_view name = ToolkitOptionName(argument);
  return Names(ToolkitOptionsWithValue, name) || Names(ToolkitFlags, name);
}

// Filled twice by ParseArguments. The first filling decides on help, version, info and the
// display; the second, from the arguments the toolkit left, governs the window. PlatformChosen
// therefore has a meaning in the first filling only.
struct TOptions {
  bool Help = false;
  bool Version = false;
  bool Info = false;
  bool PlatformChosen = false;  // -platform given to the toolkit
  std::optional<std::string> Screenshot;
  std::vector<std::string> Files;
  std::vector<std::string> Right;
  bool Lanes = false;
  bool Follow = false;
  std::optional<std::pair<int, int>> Size;
  // Local time is the default of this program; the lambda changes that one member and keeps the
  // reader's other defaults. --utc turns it off again.
  plotix::TReadOptions Read = [] {
    plotix::TReadOptions read;
    read.LocalTime = true;
    return read;
  }();
};

// The options that take a value.
constexpr std::array<std::string_view, 8> OptionsWithValue{
    "--screenshot", "--size", "--time-unit", "--time-column", "--time-format", "--date-order",
    "--empty-cells", "--right"};

// Splits at the first x, so "800x600x2" leaves "600x2" as the height and is refused, as are "800x"
// and "x600".
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops quietly at the first character that is no digit; comparing the end refuses
    // "800px". An empty text or a number too large for int comes back as an error.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  };
  const std::optional<int> width = number(text.substr(0, x)), height = number(text.substr(x + 1));
  // As large as a control can be: no picture is quietly made smaller.
  constexpr int Largest = plotix::TCustomControl::MaxSide;
  // The tests run left to right, so both numbers are known to exist before they are dereferenced.
  // The product is taken in 64 bits: 8192x4096 is exactly the 33554432 pixels the help allows,
  // while 16384x16384 passes each side's limit and fails here.
  if (!width || !height || *width <= 0 || *height <= 0 || *width > Largest || *height > Largest ||
      std::int64_t{*width} * *height > plotix::TBitmap::MaxPixels)
    return std::nullopt;
  return std::pair{*width, *height};
}

// Reads the arguments into options; answers what is wrong, or nothing. Before
// the toolkit has started, arguments that are not ours are left to it; once it
// has taken its own out of argv, whatever of them is left is refused.
std::optional<std::string> ParseArguments(int argc, char** argv, bool toolkitStarted,
                                          TOptions& options) {
  // Stops at the first mistake, leaving in options what was read up to there. A repeated option
  // overwrites its earlier value, but files and --right columns are appended.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::size_t equals = argument.find('=');
    // Only options with two dashes are cut at the equals sign, and only those taking a value are
    // looked up by this name. The flags are compared whole, so "--info=1" matches none of them and
    // ends as an unknown option.
    const std::string_view name = argument.starts_with("--") ? argument.substr(0, equals) : argument;
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
    } else if (argument == "--version") {
      options.Version = true;
    } else if (argument == "--info") {
      options.Info = true;
    } else if (argument == "--lanes") {
      options.Lanes = true;
    } else if (argument == "--follow") {
      options.Follow = true;
    } else if (argument == "--utc") {
      options.Read.LocalTime = false;
    } else if (Names(OptionsWithValue, name)) {
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, so a column's name may begin with a
        // dash. Stepping i keeps it from being read again as a file.
        value = argv[++i];
      } else {
        return std::string(name) + " needs a value (" + Usage + ")";
      }
      if (name == "--screenshot") {
        if (value.empty() || !plotix::PictureFormatOf(value))
          return "--screenshot writes .png, .jpg, .jpeg or .bmp files, not \"" + std::string(value) +
                 "\"";
        options.Screenshot = std::string(value);
      } else if (name == "--right") {
        // The end of the text counts as a last comma, and start may equal the size so that an
        // empty last name is noticed. "a,b" gives a and b, then start is 4 and the loop ends; "a,"
        // comes round with start 2, finds the end there and is refused, as is an empty value.
        for (std::size_t start = 0; start <= value.size();) {
          const std::size_t comma = std::min(value.find(',', start), value.size());
          if (comma == start) return "--right takes column names separated by commas, not \"" + std::string(value) + "\"";
          options.Right.emplace_back(value.substr(start, comma - start));
          start = comma + 1;
        }
      } else if (name == "--size") {
        options.Size = ParseSize(value);
        if (!options.Size)
          return "--size takes WIDTHxHEIGHT, each 1 to 16384 and 33554432 pixels in all, not \"" +
                 std::string(value) + "\"";
      } else if (name == "--time-column") {
        if (value.empty()) return "--time-column takes a column's name or number, not \"\"";
        options.Read.TimeColumn = std::string(value);
      } else if (name == "--time-format") {
        // Compiled only to have a mistake in the format reported now, before any file is opened;
        // the result is dropped and the text itself is handed to the reader.
        try {
          plotix::TTimeForm::Compile(value);
        } catch (const plotix::ETimeFormError& e) {
          return std::string("--time-format: ") + e.what();
        }
        options.Read.TimeFormat = std::string(value);
      } else if (name == "--date-order") {
        if (value == "mdy") options.Read.DateOrder = plotix::TDateFieldOrder::MonthFirst;
        else if (value == "dmy") options.Read.DateOrder = plotix::TDateFieldOrder::DayFirst;
        else if (value == "ymd") options.Read.DateOrder = plotix::TDateFieldOrder::YearFirst;
        else return "--date-order takes mdy, dmy or ymd, not \"" + std::string(value) + "\"";
      } else if (name == "--empty-cells") {
        if (value == "join") options.Read.EmptyCells = plotix::TEmptyCells::Missing;
        else if (value == "gap") options.Read.EmptyCells = plotix::TEmptyCells::Gap;
        else return "--empty-cells takes join or gap, not \"" + std::string(value) + "\"";
      } else if (value == "s" || value == "ms" || value == "days") {
        // Only --time-unit gets this far, every other name in OptionsWithValue having its branch
        // above. A new option added to that list needs its own branch before this one, or its
        // value would be taken for a time unit.
        options.Read.TimeUnit = value == "s"    ? plotix::TTimeUnit::UnixSeconds
                                : value == "ms" ? plotix::TTimeUnit::UnixMilliseconds
                                                : plotix::TTimeUnit::Days;
      } else {
        return "--time-unit takes s, ms or days, not \"" + std::string(value) + "\"";
      }
    } else if (argument.starts_with("-") && argument != "-") {
      // One dash may be any of the toolkit's options; two dashes only a known one.
      const bool toolkit = !argument.starts_with("--") || IsToolkitOption(argument);
      // In the first pass "-platform" goes through and a mistyped "--lane" is refused; in the
      // second pass anything still starting with a dash is refused, apart from a lone dash, which
      // counts as a file.
      if (toolkitStarted || !toolkit) return "unknown option \"" + std::string(argument) + "\" (" + Usage + ")";
      options.PlatformChosen = options.PlatformChosen || ToolkitOptionName(argument) == "platform";
      // Steps over the toolkit's value, or the "offscreen" of "-platform offscreen" would be
      // listed as a file.
      if (TakesToolkitValue(argument) && i + 1 < argc) ++i;
    } else {
      options.Files.emplace_back(argument);
    }
  }
  return std::nullopt;
}

// Returns the status so that a caller can print and leave in one statement. The default 2 is what
// a refused command line gives; recordings that cannot be read or shown and pictures that cannot
// be written pass 1.
int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "time-diagram: %s\n", message.c_str());
  return status;
}

// The event loop never runs for a screenshot, so the events that showing the window posts are
// processed by hand before its contents are grabbed.
int SaveScreenshot(QWidget& window, const std::string& path) {
  window.show();
  QCoreApplication::processEvents();
  if (const auto error = plotix::SavePicture(window.grab().toImage(), path))
    return Fail("cannot write the screenshot to \"" + path + "\": " + *error, 1);
  return 0;
}

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Progress of a long job on standard error, when that is a terminal: shown
// once the job has taken half a second, as a line of its own.
class TTerminalProgress {
 public:
  explicit TTerminalProgress(std::string what) : FWhat(std::move(what)) {}
  // Report leaves the cursor on its own line, so the line break is written once, here, and only if
  // something was shown.
  ~TTerminalProgress() {
    if (FShown) std::fprintf(stderr, "\n");
  }
  void Report(double fraction) {
    if (FTerminal &&
        (FShown || std::chrono::steady_clock::now() - FStart > std::chrono::milliseconds(500))) {
      // The carriage return writes each report over the one before; the fixed width of the number
      // keeps the line's length the same. The fraction is cut, not rounded, so 100% appears only
      // when the work is done.
      std::fprintf(stderr, "\rtime-diagram: %s: %3d%%", FWhat.c_str(), static_cast<int>(fraction * 100));
      FShown = true;
    }
  }

 private:
  std::string FWhat;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  bool FTerminal = isatty(STDERR_FILENO) == 1;
  bool FShown = false;
};

// The parts of the work of a screenshot: reading the file, building the
// series; the picture takes the rest.
constexpr double ReadingPart = 0.6, BuildingPart = 0.3;

// Shows recordings on the window's chart for a screenshot, telling what the
// reader left out on standard error; answers what could not be shown.
std::vector<std::string> ShowForScreenshot(plotix::TForm1& window, const TOptions& options,
                                           TTerminalProgress& progress) {
  // Reads and builds within this call rather than through OpenRecordings, since the picture is
  // taken right after it returns.
  std::vector<plotix::TPreparedRecording> recordings;
  const double files = static_cast<double>(options.Files.size());
  for (std::size_t i = 0; i < options.Files.size(); ++i) {
    const std::string& path = options.Files[i];
    // Each file has an equal share of the whole: with two files, the second one half read stands
    // at (1 + 0.5 * 0.6) / 2 = 65%. Always answers true, because false would cancel the work.
    const auto report = [&, i](double fraction) {
      progress.Report((static_cast<double>(i) + fraction) / files);
      return true;
    };
    // A copy for each file, because its Progress refers to variables that live only for this round
    // of the loop.
    plotix::TReadOptions read = options.Read;
    read.Progress = [&](double fraction) { return report(fraction * ReadingPart); };
    plotix::TPreparedRecording prepared =
        plotix::PrepareRecording(plotix::ReadRecording(path, read), [&](double fraction) {
          return report(ReadingPart + fraction * BuildingPart);
        });
    for (const std::string& column : prepared.LeftOut)
      std::fprintf(stderr, "time-diagram: %s: left out %s\n", path.c_str(), column.c_str());
    prepared.Path = path;
    recordings.push_back(std::move(prepared));
  }
  window.SetRightColumns(options.Right);
  std::vector<std::string> refused = window.ShowRecordings(std::move(recordings), false);
  if (options.Lanes) window.View().SetLanes(true);
  return refused;
}

// Prints what the reader finds in the file; answers the exit status.
int PrintInfo(const std::string& path, plotix::TReadOptions options) {
  // The report shows times without converting them to the machine's zone, whether or not --utc was
  // given. The options are a copy, so the caller's stay as they are.
  options.LocalTime = false;
  try {
    // The text is complete before anything is printed, so a file that fails to read leaves nothing
    // on standard output.
    std::fputs(plotix::RecordingInfo(path, plotix::ReadRecording(path, options)).c_str(), stdout);
    return 0;
  } catch (const std::bad_alloc&) {
    return Fail(path + ": not enough memory to read it", 1);
  } catch (const std::exception& e) {
    return Fail(e.what(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  // The first pass, with the toolkit's options still in argv. A mistake wins over everything else,
  // so --help beside an unknown option fails; after that help comes before version, and version
  // before info.
  if (const auto error = ParseArguments(argc, argv, false, options)) return Fail(*error);
  if (options.Help) {
    std::printf("%s\n\n%s", Usage, Help);
    return 0;
  }
  if (options.Version) {
    std::printf("time-diagram %s\n", PLOTIX_VERSION);
    return 0;
  }
  if (options.Info) {
    if (options.Files.empty()) return Fail(std::string("--info needs a FILE (") + Usage + ")");
    // Ends at the first file that fails, with its status; the reports of the files before it are
    // already printed.
    for (const std::string& file : options.Files)
      if (const int status = PrintInfo(file, options.Read)) return status;
    return 0;
  }

  // Without a display the toolkit would end the process; a picture needs no
  // screen, so a screenshot draws off screen unless told otherwise.
  const bool display = options.PlatformChosen || Set("QT_QPA_PLATFORM") || Set("DISPLAY") ||
                       Set("WAYLAND_DISPLAY");
  if (!display && options.Screenshot) {
    // Has to happen before the application object below is made, as the toolkit picks its platform
    // then. The 1 overwrites, which is needed because a variable present but empty was counted as
    // not set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (!display) {
    return Fail(
        "no display to show the window on (DISPLAY is not set); --screenshot OUT.png writes it "
        "to a picture instead",
        1);
  }

  plotix::TApplication Application(argc, argv);
  // Emptied before the second pass, since files and right-hand columns are appended and would
  // otherwise be listed twice.
  options = {};
  if (const auto error = ParseArguments(argc, argv, true, options)) return Fail(*error);

  try {
    Application.Initialize();
    // Form1 is dereferenced right after this block, so any failure to create it must leave main
    // here.
    Application.CreateForm(plotix::Form1);
  } catch (const std::exception& e) {
    return Fail(std::string("cannot create the main window: ") + e.what());
  }
  plotix::TForm1& window = *plotix::Form1;
  window.SetReadOptions(options.Read);
  if (options.Size) window.resize(options.Size->first, options.Size->second);

  if (options.Screenshot) {
    // Declared outside the block below so that it outlives the reading and can report the end once
    // the picture is written. Without files it stays empty and nothing is reported.
    std::optional<TTerminalProgress> progress;
    if (!options.Files.empty()) {
      progress.emplace("reading " + plotix::PathsText(options.Files));
      try {
        const std::vector<std::string> refused = ShowForScreenshot(window, options, *progress);
        if (!refused.empty()) {
          // Prints every refusal but the last, ignoring the status; the last one is printed by the
          // return. A single refused file is enough for no picture to be written.
          for (std::size_t i = 0; i + 1 < refused.size(); ++i) Fail(refused[i]);
          return Fail(refused.back(), 1);
        }
      } catch (const std::bad_alloc&) {
        return Fail("not enough memory to read the recordings", 1);
      } catch (const std::exception& e) {
        return Fail(e.what(), 1);
      }
    }
    const int status = SaveScreenshot(window, *options.Screenshot);
    // Building the last file's series ends at 0.6 + 0.3 = 90% for one file; the rest is claimed
    // only once the picture has been saved.
    if (progress && status == 0) progress->Report(1);
    return status;
  }
  // The interactive way: the columns and following are set before the files are opened, and the
  // list of files may be empty. The exit status is the event loop's.
  window.SetRightColumns(options.Right);
  window.SetFollowing(options.Follow);
  window.OpenRecordings(options.Files);
  if (options.Lanes) window.View().SetLanes(true);
  return Application.Run();
}
