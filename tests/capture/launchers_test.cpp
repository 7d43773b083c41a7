/*
 * Tests how the screen finds and starts a player or browser and then picks its window. All outside
 * calls go through a launchSystem whose functions the test supplies. Answers answers the registry,
 * environment and file checks from maps. LaunchTest adds a recorded start, a scripted window list,
 * a spawn that runs the wait at once, and a clock that only sleeps advance. The separate pieces
 * (vlcPath, commandProgram, startFor, quoting, pickLaunched) are checked by tables, then launch
 * runs end to end against the fixture's screen status, target, settings and log.
 */
#include "capture/launchers.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "base/command_line.h"
#include "capture/screen_fixture.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;

using registryKey = std::tuple<registryHive, std::string, std::string>;

// A system of answers: registry values, environment variables, files that exist.
struct Answers {
  // The key is hive, key path and value name; an empty value name is the key's default value.
  std::map<registryKey, std::string> registry;
  std::map<std::string, std::string> environment;
  std::set<std::string> files;

  // The lambdas capture this, so the returned launchSystem must not outlive the Answers it came
  // from.
  launchSystem system() const {
    launchSystem sys;
    sys.registry = [this](registryHive h, const std::string& k, const std::string& v) -> std::optional<std::string> {
      auto found = registry.find({h, k, v});
      if (found == registry.end()) return std::nullopt;
      return found->second;
    };
    sys.environment = [this](const std::string& name) -> std::optional<std::string> {
      auto found = environment.find(name);
      if (found == environment.end()) return std::nullopt;
      return found->second;
    };
    sys.fileExists = [this](const std::string& path) { return files.contains(path); };
    return sys;
  }
};

const std::string kVlcKey = "SOFTWARE\\VideoLAN\\VLC";
const std::string kUserChoice =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";

TEST(VlcPath, RegistryFirstThenTheProgramFolders) {
  struct Case {
    const char* name;
    Answers answers;
    std::string want;
  };
  const std::string machine = "D:\\VLC\\vlc.exe";
  const std::string user = "C:\\Users\\cmdr\\VLC\\vlc.exe";
  const std::string programs = "C:\\Program Files\\VideoLAN\\VLC\\vlc.exe";
  const std::string programs86 = "C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe";
  const std::map<std::string, std::string> folders = {{"ProgramFiles", "C:\\Program Files"},
                                                      {"ProgramFiles(x86)", "C:\\Program Files (x86)"}};
  // The machine entry wins even though its file is not among the existing files. An empty machine
  // entry falls through to the user's entry. With no entry, Program Files is tried before the x86
  // folder, checked with fileExists. Without the folder variables, nothing is found and the result
  // is empty.
  const Case cases[] = {
      {"the machine's entry, even for a removed file",
       {{{{registryHive::localMachine, kVlcKey, ""}, machine}, {{registryHive::currentUser, kVlcKey, ""}, user}},
        folders,
        {programs}},
       machine},
      {"an empty machine entry: the user's",
       {{{{registryHive::localMachine, kVlcKey, ""}, ""}, {{registryHive::currentUser, kVlcKey, ""}, user}}, folders, {}},
       user},
      {"no entry: Program Files", {{}, folders, {programs, programs86}}, programs},
      {"only the 32-bit folder", {{}, folders, {programs86}}, programs86},
      {"nowhere", {{}, folders, {}}, ""},
      {"no folders known", {{}, {}, {programs}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vlcPath(c.answers.system()), c.want);
  }
}

TEST(DefaultBrowser, ProgramOfTheHttpsCommand) {
  struct Case {
    const char* name;
    std::string command;
    std::string program;  // commandProgram
  };
  // A quoted first word is the program. An unquoted word is taken as shown in the Browser.EXE row.
  // A missing closing quote, or a first word like rundll32, gives an empty result.
  const Case cases[] = {
      {"quoted", "\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"",
       "C:\\Program Files\\Mozilla Firefox\\firefox.exe"},
      {"unquoted with an argument", "C:\\Apps\\Browser.EXE %1", "C:\\Apps\\Browser.EXE"},
      {"leading blanks", "  \"C:\\b\\chrome.exe\" %1", "C:\\b\\chrome.exe"},
      {"no closing quote", "\"C:\\b\\chrome.exe %1", ""},
      {"no program", "rundll32 something %1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(commandProgram(c.command), c.program);
  }

  // The lookup chain is: the ProgId from UserChoice, then that ProgId's shell\open\command default
  // value under classes root, then the program's file name in lower case. "Firefox.exe" comes back
  // as "firefox.exe".
  Answers a;
  EXPECT_EQ(defaultBrowserExe(a.system()), "") << "no association";
  a.registry[{registryHive::currentUser, kUserChoice, "ProgId"}] = "FirefoxURL-308046B0AF4A39CB";
  EXPECT_EQ(defaultBrowserExe(a.system()), "") << "no command for it";
  a.registry[{registryHive::classesRoot, "FirefoxURL-308046B0AF4A39CB\\shell\\open\\command", ""}] =
      "\"C:\\Program Files\\Mozilla Firefox\\Firefox.exe\" -osint -url \"%1\"";
  EXPECT_EQ(defaultBrowserExe(a.system()), "firefox.exe");
  a.registry[{registryHive::classesRoot, "FirefoxURL-308046B0AF4A39CB\\shell\\open\\command", ""}] = "unparsable";
  // A command with no program yields ".", which matches no window's program name.
  EXPECT_EQ(defaultBrowserExe(a.system()), ".") << "a name no window has";
}

TEST(StartDetached, AddressesGoToTheShellsHandlerAndProgramsRunWithQuotedArguments) {
  EXPECT_TRUE(isAddress("https://www.youtube.com/"));
  EXPECT_FALSE(isAddress("C:\\Program Files\\VideoLAN\\VLC\\vlc.exe"));
  EXPECT_FALSE(isAddress("vlc.exe"));

  struct Case {
    const char* name;
    std::string path, argument;
    processStart want;
  };
  const std::string sys = "C:\\Windows\\System32";
  // An address runs the system folder's rundll32 with url.dll,FileProtocolHandler and no working
  // folder. A program runs with its quoted path and its own folder as the working folder; a file
  // at the drive root gets "C:\" with the trailing backslash.
  const Case cases[] = {
      {"an address", "https://www.youtube.com/", "",
       {"C:\\Windows\\System32\\rundll32.exe",
        "\"C:\\Windows\\System32\\rundll32.exe\" \"url.dll,FileProtocolHandler\" \"https://www.youtube.com/\"", ""}},
      {"a program", "C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", "",
       {"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", "\"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe\"",
        "C:\\Program Files\\VideoLAN\\VLC"}},
      {"a program with an argument", "C:\\vlc.exe", "D:\\Films\\a \"b\".mkv",
       {"C:\\vlc.exe", "\"C:\\vlc.exe\" \"D:\\Films\\a \\\"b\\\".mkv\"", "C:\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processStart s = startFor(c.path, c.argument, sys);
    EXPECT_EQ(s.application, c.want.application);
    EXPECT_EQ(s.commandLine, c.want.commandLine);
    EXPECT_EQ(s.folder, c.want.folder);
  }
}

TEST(StartDetached, QuotingFollowsTheCommandLineRules) {
  struct Case {
    std::string in, out;
  };
  // Every argument is wrapped in quotes, and an inner quote gets a backslash. Backslashes are
  // doubled only when a quote follows them: "C:\folder\" ends in two backslashes before the
  // closing quote, and a, two backslashes, quote, b becomes four backslashes then \". A backslash
  // not followed by a quote, as in a\b, stays single.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"with blank", "\"with blank\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\folder\\", "\"C:\\folder\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"a\\b", "\"a\\b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base::QuoteArgumentAlways(c.in), c.out);
  }
}

TEST(LaunchWait, TakesANewWindowOfTheProgramAndAnOpenOneOnlyAfterTwoSeconds) {
  const windowList windows = {
      {0x1, 0, "Notes", "notepad.exe"},
      {0x2, 0, "Old - VLC", "vlc.exe"},
      {0x3, 0, "New - VLC", "vlc.exe"},
  };
  struct Case {
    const char* name;
    std::string exe;
    std::set<std::uintptr_t> open;
    std::chrono::nanoseconds elapsed;
    std::uintptr_t want;  // 0: keep waiting
  };
  // A window of the program that was not open before is taken at once. An already open one is
  // taken only once more than 2 s have passed (exactly 2 s still waits), and the earlier entry in
  // the list wins: 0x2 before 0x3. With no program name, any new window counts but an open one
  // never does. No pick means keep waiting.
  const Case cases[] = {
      {"a new window of the program", "vlc.exe", {0x1, 0x2}, 500ms, 0x3},
      {"only open ones, before 2 s", "vlc.exe", {0x1, 0x2, 0x3}, 1500ms, 0},
      {"only open ones, at 2 s", "vlc.exe", {0x1, 0x2, 0x3}, 2s, 0},
      {"only open ones, after 2 s: the topmost", "vlc.exe", {0x1, 0x2, 0x3}, 2500ms, 0x2},
      {"no window of the program", "mpv.exe", {}, 5s, 0},
      {"browser unknown: any new window", "", {0x1, 0x2}, 500ms, 0x3},
      {"browser unknown: never an open one", "", {0x1, 0x2, 0x3}, 10s, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picked = pickLaunched(windows, c.exe, c.open, c.elapsed);
    EXPECT_EQ(picked ? picked->hwnd : 0, c.want);
  }
}

// launch with a system of answers whose wait task runs at once on the test's
// thread, with a clock that each sleep moves on.
class LaunchTest : public ScreenFixture {
 public:
  launchSystem system() {
    launchSystem sys = answers.system();
    // Every start is recorded; a non-empty startError makes it fail with that message.
    sys.start = [this](const std::string& path, const std::string& arg) -> std::expected<void, std::string> {
      started.emplace_back(path, arg);
      if (!startError.empty()) return std::unexpected(startError);
      return {};
    };
    sys.windows = [this] {
      ++listings;
      windowList listed = windows;
      // The appearing windows are put in front from listing appearsAfter + 1 on. With appearsAfter
      // = 3, the fourth listing is the first to show them.
      if (listings > appearsAfter) listed.insert(listed.begin(), appearing.begin(), appearing.end());
      return listed;
    };
    // The wait runs inline, so launch returns only after it ends and the test can check the result
    // right away.
    sys.spawn = [](std::function<void()> task) { task(); };
    // Sleeping only moves now, so the elapsed time is counted exactly without real waiting.
    sys.sleep = [this](std::chrono::nanoseconds d) { now += d; };
    sys.clock = [this] { return now; };
    return sys;
  }
  void installVLC() { answers.registry[{registryHive::localMachine, kVlcKey, ""}] = "C:\\VLC\\vlc.exe"; }
  void setBrowser(const std::string& command) {
    answers.registry[{registryHive::currentUser, kUserChoice, "ProgId"}] = "Browse";
    answers.registry[{registryHive::classesRoot, "Browse\\shell\\open\\command", ""}] = command;
  }

  Answers answers;
  std::vector<std::pair<std::string, std::string>> started;
  std::string startError;
  windowList windows = {{0x1, 0, "Notes", "notepad.exe"}, {0x2, 0, "Home - Firefox", "firefox.exe"}};
  windowList appearing;
  int appearsAfter = 0;  // listings before the new windows appear
  // This counts every window listing across one launch, including the first one that notes the
  // open windows.
  int listings = 0;
};

TEST_F(LaunchTest, APlayerThatIsNotInstalledSaysSoAndTheMessageStays) {
  // Index 0 is the VLC entry here; with no registry entry and no folder variables, no path is
  // found and nothing starts.
  launch(*application, 0, system());
  EXPECT_EQ(screen().status, "VLC ISN'T INSTALLED");
  EXPECT_TRUE(started.empty());
  pass();
  EXPECT_EQ(screen().status, "VLC ISN'T INSTALLED") << "the waiting status does not replace it";
}

TEST_F(LaunchTest, AProgramThatWillNotStartIsLoggedAndShown) {
  installVLC();
  startError = "couldn't start C:\\VLC\\vlc.exe: The system cannot find the file specified.";
  launch(*application, 0, system());
  EXPECT_EQ(logCount("screen: launch VLC: " + startError), 1u);
  EXPECT_EQ(screen().status, "COULDN'T START VLC");
  pass();
  EXPECT_EQ(screen().status, "COULDN'T START VLC");
}

TEST_F(LaunchTest, TheNewWindowOfTheStartedProgramBecomesTheTarget) {
  installVLC();
  appearing = {{0x7, 0, "VLC media player", "vlc.exe"}};
  // Listing 1 notes the open windows, and listings 2 and 3 still lack 0x7. After the third 500 ms
  // sleep, listing 4 shows it, which makes 1500 ms.
  appearsAfter = 3;
  const vr::steadyTime begin = now;
  launch(*application, 0, system());
  EXPECT_EQ(started, (std::vector<std::pair<std::string, std::string>>{{"C:\\VLC\\vlc.exe", ""}}));
  EXPECT_EQ(logCount("screen: launched VLC"), 1u);
  EXPECT_EQ(screen().target, appearing[0]);
  EXPECT_EQ(now - begin, 1500ms) << "three looks, 500 ms apart";
  EXPECT_EQ(settings().ScreenExe, "vlc.exe");
  EXPECT_EQ(logCount("screen: now showing VLC media player"), 1u);
}

TEST_F(LaunchTest, TheBrowserOpensTheVideoSiteAndTakesItsOpenWindowAfterTwoSeconds) {
  setBrowser("\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"");
  const vr::steadyTime begin = now;
  launch(*application, 1, system());
  // For the browser, what starts is the video site's address; the browser program is used only to
  // know whose window to take.
  EXPECT_EQ(started, (std::vector<std::pair<std::string, std::string>>{{std::string(kVideoSite), ""}}));
  EXPECT_EQ(screen().target, windows[1]);
  // Firefox's window 0x2 was already open, so the looks at 500, 1000, 1500 and 2000 ms pass it by.
  // The look at 2500 ms is the first past 2 s.
  EXPECT_EQ(now - begin, 2500ms) << "the first look after more than 2 s";
}

TEST_F(LaunchTest, AnUnknownBrowserTakesOnlyANewWindowAndOtherwiseAsksForAPick) {
  launch(*application, 1, system());
  EXPECT_TRUE(screen().target.zero()) << "no open window of another program is taken";
  EXPECT_EQ(screen().status, "PICK BROWSER'S WINDOW BELOW");
  // 20 s at one look every 500 ms is 40 looks, plus the first listing.
  EXPECT_EQ(listings, 1 + 40) << "the open windows noted, then a look every 500 ms for 20 s";
  EXPECT_EQ(settings().ScreenExe, "") << "nothing is remembered";

  // The count is reset so that appearsAfter counts from this launch. The window appears on the
  // third listing, and as a new window of any program it is taken.
  listings = 0;
  appearing = {{0x9, 0, "Videos", "browser.exe"}};
  appearsAfter = 2;
  launch(*application, 1, system());
  EXPECT_EQ(screen().target, appearing[0]);
}

TEST_F(LaunchTest, ABrowserCommandWithoutAProgramEndsWithThePickMessage) {
  // A command with no program leaves no program name, so this takes the same unknown-browser path
  // and ends with the pick message.
  setBrowser("something odd");
  launch(*application, 1, system());
  EXPECT_TRUE(screen().target.zero());
  EXPECT_EQ(screen().status, "PICK BROWSER'S WINDOW BELOW");
}

}  // namespace
}  // namespace ostrevane::capture
